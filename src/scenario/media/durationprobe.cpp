/*
 * Reads media lengths off the GUI thread, with a time bound per request. Each request is answered
 * once, on the probe's own thread, as time text. getDurationMedia records a request with its
 * deadline and queues it. feed then hands queued requests to lanes, up to m_parallel of them,
 * where each lane is a thread with a shared job slot. A lane's answer or exit comes back through
 * Inbox as a queued call to laneAnswered or laneGone. The single-shot m_expiry timer fires expire
 * at the earliest deadline, which answers 0:00:00 and abandons any lane still reading. idle is
 * emitted whenever the last request is gone.
 */
#include "scenario/media/durationprobe.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <QMetaObject>

#include "scenario/media/lengthreader.h"
#include "scenario/media/mediadiscoverer.h"
#include "scenario/media/scenariolog.h"
#include "scenario/media/slotbuilder.h"
#include "store/timetext.h"

namespace {

// Lanes left behind that still hang, at most, besides the working ones: a mount that hangs every
// file costs a few threads, not one per file. Beyond it the requests wait for a lane and run
// into their bound.
constexpr int abandonedLimit = 8;
// How long going away waits for the lanes to stop; a lane still reading is left behind.
constexpr std::chrono::milliseconds shutdownWait(500);

QString timeText(qint64 milliseconds)
{
    // Milliseconds become seconds for sec2Timestr: 1500 gives 1.5.
    return sec2Timestr(double(milliseconds) / 1000.0);
}

bool isPicture(const QString &path)
{
    // Pictures have no length, so they are answered without a lane.
    return SlotBuilder::fileKind(path) == SlotBuilder::FileKind::Image;
}

} // namespace

// Where the lanes deliver: the probe while it lives, nobody once it is going.
struct DurationProbe::Inbox
{
    std::mutex mutex;
    // This is null once the destructor has started, and posts are then dropped.
    DurationProbe *probe = nullptr;

    template <typename Call> void post(Call call)
    {
        // Holding the mutex while posting means the destructor cannot clear probe between the
        // check and the queued call being made.
        const std::lock_guard<std::mutex> lock(mutex);
        if (probe)
            QMetaObject::invokeMethod(
                probe, [probe = probe, call] { call(probe); }, Qt::QueuedConnection);
    }
};

struct DurationProbe::Lane
{
    // Everything a lane needs for one request, copied into the lane so that the lane never touches
    // the probe's maps.
    struct Job
    {
        quint64 id = 0;
        QString path;
        // The time left until the request's deadline when it was handed over, not the full
        // timeout.
        int timeoutMs = 0;
        std::function<void(const QString &)> beforeRead;
    };

    // What the lane's thread and its owner share; it lasts as long as either of them.
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable finished;
        std::optional<Job> job;
        bool stop = false; // leave after the file in hand and answer nothing more
        bool done = false; // the thread is about to return
    };

    // Identifies the lane in posted calls, which may arrive after the Lane object itself has been
    // dropped.
    quint64 serial = 0;
    quint64 request = 0; // the request in hand; 0 while free
    // Held by shared_ptr, so a detached thread still has its mutex and flags after the Lane is
    // destroyed.
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::thread thread;

    void stop()
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->stop = true;
        shared->wake.notify_all();
    }

    static qint64 read(const Job &job, std::unique_ptr<MediaDiscoverer> &discoverer)
    {
        // The hook runs on the lane's thread, before any reading.
        if (job.beforeRead)
            job.beforeRead(job.path);
        const LengthReader::Stated stated = LengthReader::statedLength(job.path);
        switch (stated.outcome) {
        case LengthReader::Stated::Outcome::NotAFile:
            // A path that is not a file answers 0 without using the discoverer.
            return 0;
        case LengthReader::Stated::Outcome::Stated:
            return stated.milliseconds;
        case LengthReader::Stated::Outcome::AskDiscoverer:
            break;
        }
        if (!discoverer)
            discoverer = std::make_unique<MediaDiscoverer>();
        return discoverer->durationMs(job.path, job.timeoutMs);
    }

    static void run(std::shared_ptr<Shared> shared, std::shared_ptr<Inbox> inbox, quint64 serial)
    {
        std::unique_ptr<MediaDiscoverer> discoverer;
        std::unique_lock<std::mutex> lock(shared->mutex);
        for (;;) {
            // stop is checked before the job, so a stop wins over a job waiting in the slot.
            shared->wake.wait(lock, [&shared] { return shared->stop || shared->job; });
            if (shared->stop)
                break;
            const Job job = std::move(*shared->job);
            shared->job.reset();
            // The lock is dropped for the read, so the owner can hand over a job or stop the lane
            // in the meantime.
            lock.unlock();
            const qint64 milliseconds = read(job, discoverer);
            lock.lock();
            // An abandoned lane's answer was given without it.
            if (shared->stop)
                break;
            inbox->post([serial, id = job.id, milliseconds](DurationProbe *probe) {
                probe->laneAnswered(serial, id, milliseconds);
            });
        }
        lock.unlock();
        // The discoverer is released outside the lock, and done is set only after that.
        discoverer.reset();
        lock.lock();
        shared->done = true;
        shared->finished.notify_all();
        lock.unlock();
        // laneGone is posted last; for an abandoned lane, it is what lets the probe join the
        // thread.
        inbox->post([serial](DurationProbe *probe) { probe->laneGone(serial); });
    }
};

DurationProbe::DurationProbe(QObject *parent)
    : QObject(parent)
    , m_inbox(std::make_shared<Inbox>())
{
    m_inbox->probe = this;
    // Deadlines are measured in this elapsed timer's milliseconds.
    m_clock.start();
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &DurationProbe::expire);
}

DurationProbe::~DurationProbe()
{
    {
        // The inbox is cleared first, so no lane call reaches the probe while it is being
        // destroyed.
        const std::lock_guard<std::mutex> lock(m_inbox->mutex);
        m_inbox->probe = nullptr;
    }
    std::vector<std::unique_ptr<Lane>> lanes = std::move(m_lanes);
    for (auto &lane : m_abandoned)
        lanes.push_back(std::move(lane));
    for (const auto &lane : lanes)
        lane->stop();
    // One deadline covers all lanes: 500 ms in total, not per lane.
    const auto deadline = std::chrono::steady_clock::now() + shutdownWait;
    for (const auto &lane : lanes) {
        std::unique_lock<std::mutex> lock(lane->shared->mutex);
        const bool done =
            lane->shared->finished.wait_until(lock, deadline, [&lane] { return lane->shared->done; });
        lock.unlock();
        // A finished thread is joined. One still inside a read is detached and keeps only its
        // shared state and the inbox alive.
        if (done)
            lane->thread.join();
        else
            lane->thread.detach();
    }
}

quint64 DurationProbe::getDurationMedia(const QString &path, Done done)
{
    const quint64 id = m_nextId++;
    // due is absolute on m_clock: with the clock at 10000 and a 5000 ms timeout, due is 15000.
    const qint64 due = m_clock.elapsed() + m_timeoutMs;
    m_requests.emplace(id, Request{path, std::move(done), due, m_timeoutMs, 0});
    if (isPicture(path)) {
        // The call is queued, so done never runs before this call returns its id; pictures get no
        // deadline and no lane.
        QMetaObject::invokeMethod(
            this, [this, id] { finish(id, 0); }, Qt::QueuedConnection);
        return id;
    }
    m_deadlines.emplace(due, id);
    m_queue.push_back(id);
    planExpiry();
    feed();
    return id;
}

bool DurationProbe::cancel(quint64 id)
{
    // Unknown ids, including ones already answered, return false.
    if (!m_requests.count(id))
        return false;
    // A lane reading the file keeps going, and its later answer finds no request and is dropped.
    // The id may stay in m_queue, where feed skips it.
    forget(id);
    planExpiry();
    if (m_requests.empty())
        emit idle();
    return true;
}

void DurationProbe::cancelAll()
{
    if (m_requests.empty())
        return;
    // The lanes finish the files in hand; their answers find no request.
    m_requests.clear();
    m_deadlines.clear();
    m_queue.clear();
    planExpiry();
    emit idle();
}

void DurationProbe::setParallel(int lanes)
{
    // There is always at least one lane. With 4 lanes, 3 of them busy, setParallel(1) stops the
    // free lane now and leaves 3; the busy ones are trimmed in laneAnswered as they answer.
    m_parallel = qMax(1, lanes);
    for (auto lane = m_lanes.begin(); lane != m_lanes.end() && int(m_lanes.size()) > m_parallel;) {
        if ((*lane)->request) {
            ++lane;
            continue;
        }
        // A free lane only waits for work; it is gone at once.
        (*lane)->stop();
        (*lane)->thread.join();
        lane = m_lanes.erase(lane);
    }
    feed();
}

void DurationProbe::setTimeout(int milliseconds)
{
    // The timeout applies to requests made afterwards; waiting requests keep their due.
    m_timeoutMs = qMax(0, milliseconds);
}

void DurationProbe::setBeforeRead(std::function<void(const QString &)> hook)
{
    m_beforeRead = std::move(hook);
}

DurationProbe::Lane *DurationProbe::freeLane()
{
    for (const auto &lane : m_lanes) {
        if (!lane->request)
            return lane.get();
    }
    // No new thread is started beyond m_parallel, nor while abandonedLimit lanes still hang.
    // Requests then wait in the queue until a later feed or their deadline.
    if (int(m_lanes.size()) >= m_parallel || int(m_abandoned.size()) >= abandonedLimit)
        return nullptr;
    auto lane = std::make_unique<Lane>();
    lane->serial = m_nextLane++;
    // The thread gets the shared state, the inbox and the serial, never the Lane itself.
    lane->thread = std::thread(&Lane::run, lane->shared, m_inbox, lane->serial);
    m_lanes.push_back(std::move(lane));
    return m_lanes.back().get();
}

void DurationProbe::feed()
{
    while (!m_queue.empty()) {
        const auto request = m_requests.find(m_queue.front());
        // Cancelled or answered by its bound while it waited.
        if (request == m_requests.end()) {
            m_queue.pop_front();
            continue;
        }
        Lane *lane = freeLane();
        if (!lane)
            return;
        m_queue.pop_front();
        // The request remembers its lane, so an expiry can abandon the lane and an answer can be
        // matched to it.
        request->second.lane = lane->serial;
        lane->request = request->first;
        const std::lock_guard<std::mutex> lock(lane->shared->mutex);
        lane->shared->job =
            Lane::Job{request->first, request->second.path,
                      int(qMax<qint64>(0, request->second.due - m_clock.elapsed())), m_beforeRead};
        lane->shared->wake.notify_all();
    }
}

void DurationProbe::planExpiry()
{
    if (m_deadlines.empty()) {
        m_expiry.stop();
        return;
    }
    // The timer fires at the earliest deadline. An overdue deadline fires at once, and the delay
    // is clamped to the range of int.
    m_expiry.start(int(qBound<qint64>(0, m_deadlines.begin()->first - m_clock.elapsed(), INT_MAX)));
}

void DurationProbe::expire()
{
    const qint64 now = m_clock.elapsed();
    std::vector<Done> answers;
    // All requests that are due by now are settled in one pass.
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        const quint64 id = m_deadlines.begin()->second;
        m_deadlines.erase(m_deadlines.begin());
        const auto request = m_requests.find(id);
        if (request == m_requests.end())
            continue;
        qCInfo(lcScenario, "%s: the length was not read within %d ms; it is taken as 0:00:00",
               qUtf8Printable(request->second.path), request->second.bound);
        // A lane still reading this file is set aside, so its late answer is never posted.
        if (request->second.lane)
            abandon(request->second.lane);
        answers.push_back(std::move(request->second.done));
        m_requests.erase(request);
    }
    // Everything is settled before anyone is told, who may ask again at once.
    feed();
    planExpiry();
    for (const Done &done : answers) {
        // Every expired request is answered 0:00:00.
        if (done)
            done(timeText(0));
    }
    if (!answers.empty() && m_requests.empty())
        emit idle();
}

void DurationProbe::abandon(quint64 serial)
{
    for (auto lane = m_lanes.begin(); lane != m_lanes.end(); ++lane) {
        if ((*lane)->serial != serial)
            continue;
        (*lane)->stop();
        (*lane)->request = 0;
        m_abandoned.push_back(std::move(*lane));
        m_lanes.erase(lane);
        return;
    }
}

void DurationProbe::laneAnswered(quint64 serial, quint64 id, qint64 milliseconds)
{
    for (auto lane = m_lanes.begin(); lane != m_lanes.end(); ++lane) {
        if ((*lane)->serial != serial)
            continue;
        (*lane)->request = 0;
        // Fewer lanes were asked for while this one was reading.
        if (int(m_lanes.size()) > m_parallel) {
            (*lane)->stop();
            (*lane)->thread.join();
            m_lanes.erase(lane);
        }
        break;
    }
    // An answer is delivered only for a request that is still open and was handed to this lane; an
    // answer for a cancelled or expired request is dropped.
    const auto request = m_requests.find(id);
    const bool ours = request != m_requests.end() && request->second.lane == serial;
    // feed runs before finish, so the freed lane takes the next file before done, which may ask
    // again, runs.
    feed();
    if (ours)
        finish(id, milliseconds);
}

void DurationProbe::laneGone(quint64 serial)
{
    // Only abandoned lanes are joined here. A lane stopped in setParallel or laneAnswered was
    // already joined, so its laneGone finds nothing.
    for (auto lane = m_abandoned.begin(); lane != m_abandoned.end(); ++lane) {
        if ((*lane)->serial != serial)
            continue;
        (*lane)->thread.join();
        m_abandoned.erase(lane);
        // Its place may be taken again.
        feed();
        return;
    }
}

void DurationProbe::forget(quint64 id)
{
    const auto request = m_requests.find(id);
    if (request == m_requests.end())
        return;
    // The deadline is found by its exact due and id. The queue is left to feed, which skips ids
    // that are no longer in m_requests.
    m_deadlines.erase({request->second.due, id});
    m_requests.erase(request);
}

void DurationProbe::finish(quint64 id, qint64 milliseconds)
{
    const auto request = m_requests.find(id);
    if (request == m_requests.end())
        return;
    // done is moved out before forget erases the request, and it is called only after the maps and
    // the timer are updated.
    const Done done = std::move(request->second.done);
    forget(id);
    planExpiry();
    if (done)
        done(timeText(milliseconds));
    if (m_requests.empty())
        emit idle();
}
