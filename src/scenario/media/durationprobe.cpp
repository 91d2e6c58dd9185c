#include "scenario/media/durationprobe.h"

#include <QMetaObject>

#include "scenario/media/mediadiscoverer.h"
#include "scenario/media/slotbuilder.h"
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
    m_discoverer->setTimeout(milliseconds);
}

void DurationProbe::getDurationMedia(const QString &path, std::function<void(const QString &)> done)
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

void DurationProbe::answered(quint64 id, const QString &duration)
{
    const std::function<void(const QString &)> done = m_waiting.take(id);
    if (done)
        done(duration);
    if (m_waiting.isEmpty())
        emit idle();
}
