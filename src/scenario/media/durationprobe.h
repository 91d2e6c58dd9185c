#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// Reads the length of media files away from the window and hands each back here, on this
// object's thread, by the id it was asked under: the background work of one owner, cancellable,
// with a bounded wait when it goes.
//
// Each file is read on a lane, a thread of its own: first what the file states itself (its
// container's header, or its tags), and only where that gives nothing the media framework's
// discoverer. Every request is bounded from the moment it is asked, not from when a lane takes
// it: one not answered in time answers "0:00:00", and the lane that holds it is abandoned (left to
// finish or to hang by itself, never waited for) and another takes its place, so that a file on a
// hung network mount holds up nothing but itself. Nothing is remembered of a file: asked again, it
// is read again. A picture is "0:00:00" without a lane.
class DurationProbe : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const QString &duration)>;

    explicit DurationProbe(QObject *parent = nullptr);
    // Waits a bounded time for the lanes to stop; one still reading is left behind.
    ~DurationProbe() override;

    // Calls done later, on this object's thread, with the length as a time text, unless the
    // request is cancelled first. Ids start at 1.
    quint64 getDurationMedia(const QString &path, Done done);
    // done is never called for the request; false when it has been answered already.
    bool cancel(quint64 id);
    void cancelAll();
    int pending() const { return int(m_requests.size()); }

    void setParallel(int lanes);
    // The bound of the requests asked from now on.
    void setTimeout(int milliseconds);
    // Runs on a lane before each file is read; tests make a file hang with it.
    void setBeforeRead(std::function<void(const QString &path)> hook);

    // How many lanes were abandoned and have not finished yet.
    int abandonedLanes() const { return int(m_abandoned.size()); }

signals:
    // The last pending request has been answered or cancelled.
    void idle();

private:
    struct Request
    {
        QString path;
        Done done;
        qint64 due = 0;
        int bound = 0;
        quint64 lane = 0; // the lane reading it; 0 while it waits
    };
    struct Lane;
    struct Inbox;

    void feed();
    Lane *freeLane();
    void expire();
    void laneAnswered(quint64 lane, quint64 id, qint64 milliseconds);
    void laneGone(quint64 lane);
    void abandon(quint64 lane);
    // Takes the request out and calls its done with the length.
    void finish(quint64 id, qint64 milliseconds);
    void forget(quint64 id);
    void planExpiry();

    std::shared_ptr<Inbox> m_inbox;
    std::map<quint64, Request> m_requests;
    std::deque<quint64> m_queue;
    std::set<std::pair<qint64, quint64>> m_deadlines;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    std::vector<std::unique_ptr<Lane>> m_abandoned;
    std::function<void(const QString &)> m_beforeRead;
    QElapsedTimer m_clock;
    QTimer m_expiry;
    quint64 m_nextId = 1;
    quint64 m_nextLane = 1;
    int m_parallel = 4;
    int m_timeoutMs = 5000;
};
