#include "scenario/durationprobe.h"

#include <chrono>
#include <future>

#include <QMetaObject>

#include "scenario/mediadiscoverer.h"
#include "scenario/slotbuilder.h"
#include "store/timetext.h"

namespace {

QString timeText(qint64 milliseconds)
{
    return sec2Timestr(double(milliseconds) / 1000.0);
}

bool isPicture(const QString &path)
{
    return SlotBuilder::fileKind(path) == SlotBuilder::FileKind::Image;
}

} // namespace

DurationProbe::DurationProbe(QObject *parent)
    : QObject(parent)
    , m_discoverer(std::make_unique<MediaDiscoverer>())
{
}

DurationProbe::~DurationProbe()
{
    // The discoverer's thread stops first, so that nothing is posted to a probe being destroyed;
    // the answers already posted go with this object.
    m_discoverer.reset();
}

void DurationProbe::setParallel(int discoverers)
{
    m_discoverer->setParallel(discoverers);
}

void DurationProbe::setTimeout(int milliseconds)
{
    m_timeout = milliseconds;
    m_discoverer->setTimeout(milliseconds);
}

void DurationProbe::probe(const QString &path, std::function<void(const QString &)> done)
{
    const quint64 id = m_next++;
    m_waiting.insert(id, std::move(done));
    if (isPicture(path)) {
        QMetaObject::invokeMethod(
            this, [this, id] { answered(id, timeText(0)); }, Qt::QueuedConnection);
        return;
    }
    m_discoverer->discover(path, [this, id](qint64 milliseconds) {
        QMetaObject::invokeMethod(
            this, [this, id, milliseconds] { answered(id, timeText(milliseconds)); }, Qt::QueuedConnection);
    });
}

QString DurationProbe::getDurationMedia(const QString &path)
{
    if (isPicture(path))
        return timeText(0);
    auto promise = std::make_shared<std::promise<qint64>>();
    std::future<qint64> length = promise->get_future();
    // Ahead of any files still waiting, since the caller waits for this one.
    m_discoverer->discover(
        path, [promise](qint64 milliseconds) { promise->set_value(milliseconds); }, true);
    // The discoverer answers within the limit; the margin covers files queued ahead of this one
    // only in the worst case, and a discoverer that never comes back.
    const auto limit = std::chrono::milliseconds(qint64(m_timeout) * 2 + 10000);
    if (length.wait_for(limit) != std::future_status::ready)
        return timeText(0);
    return timeText(length.get());
}

void DurationProbe::answered(quint64 id, const QString &duration)
{
    const std::function<void(const QString &)> done = m_waiting.take(id);
    if (done)
        done(duration);
    if (m_waiting.isEmpty())
        emit idle();
}
