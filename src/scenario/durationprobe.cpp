#include "scenario/durationprobe.h"

#include <memory>

#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include "store/timetext.h"

namespace {
const QString none = QStringLiteral("0:00:00");
}

DurationProbe::DurationProbe(QObject *parent)
    : QObject(parent)
{
}

DurationProbe::~DurationProbe() = default;

void DurationProbe::probe(const QString &path, std::function<void(const QString &)> done)
{
    m_queue.enqueue({path, std::move(done)});
    startNext();
}

QString DurationProbe::getDurationMedia(const QString &path)
{
    QString duration = none;
    bool finished = false;
    QEventLoop loop;
    // Ahead of any files still waiting, since the caller waits for this one.
    m_queue.prepend({path, [&](const QString &d) {
                         duration = d;
                         finished = true;
                         loop.quit();
                     }});
    startNext();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return duration;
}

void DurationProbe::startNext()
{
    while (m_running < m_parallel && !m_queue.isEmpty())
        run(m_queue.dequeue());
}

void DurationProbe::answer(const std::function<void(const QString &)> &done, const QString &duration)
{
    --m_running;
    if (done)
        done(duration);
    startNext();
    if (pending() == 0)
        emit idle();
}

void DurationProbe::run(Job job)
{
    ++m_running;
    const QFileInfo info(job.path);
    if (!info.isFile()) {
        QTimer::singleShot(0, this, [this, done = std::move(job.done)] { answer(done, none); });
        return;
    }
    auto *player = new QMediaPlayer(this);
    player->setMuted(true);
    auto *timer = new QTimer(player);
    timer->setSingleShot(true);
    // Whichever comes first answers; the connections die with the player.
    struct State
    {
        std::function<void(const QString &)> done;
        bool answered = false;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(job.done);
    auto finish = [this, player, state](qint64 milliseconds) {
        if (state->answered)
            return;
        state->answered = true;
        player->deleteLater();
        answer(state->done, sec2Timestr(double(milliseconds) / 1000.0));
    };
    connect(player, &QMediaPlayer::durationChanged, player, [finish](qint64 duration) {
        if (duration > 0)
            finish(duration);
    });
    connect(player, &QMediaPlayer::mediaStatusChanged, player,
            [finish, player](QMediaPlayer::MediaStatus status) {
                if (status >= QMediaPlayer::LoadedMedia)
                    finish(status == QMediaPlayer::InvalidMedia ? 0 : player->duration());
            });
    connect(timer, &QTimer::timeout, player, [finish] { finish(0); });
    timer->start(m_timeout);
    player->setMedia(QUrl::fromLocalFile(info.absoluteFilePath()));
}
