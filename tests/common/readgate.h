#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>

// Holds the reading of chosen files until the test lets them go, as a network mount that stopped
// answering holds a reader: the hook is handed to the reader (DurationProbe::setBeforeRead) and
// runs on its threads. A reader left behind may still be inside the hook when the test is over;
// what it waits on lives as long as the hook does, and going away lets everything through.
class ReadGate
{
public:
    // Files whose path contains held hang; an empty held holds every file.
    explicit ReadGate(const QString &held = QString())
        : m_state(std::make_shared<State>())
    {
        m_state->held = held;
    }
    ~ReadGate() { release(); }
    ReadGate(const ReadGate &) = delete;
    ReadGate &operator=(const ReadGate &) = delete;

    std::function<void(const QString &)> hook() const
    {
        return [state = m_state](const QString &path) {
            std::unique_lock<std::mutex> lock(state->mutex);
            if (state->released || !path.contains(state->held))
                return;
            ++state->waiting;
            state->changed.wait(lock, [&state] { return state->released; });
            --state->waiting;
        };
    }

    void release()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

    // Readers hanging in the gate now.
    int waiting() const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->waiting;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        QString held;
        bool released = false;
        int waiting = 0;
    };
    std::shared_ptr<State> m_state;
};
