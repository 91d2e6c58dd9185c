#include "scenario/durationprobe.h"

#include <memory>

#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QQueue>
#include <QTimer>
#include <QUrl>

#include "scenario/slotbuilder.h"
#include "store/timetext.h"

// The probe thread's side: a queue of files and a few players reading them.
class ProbeWorker : public QObject
{
public:
    struct Job
    {
        quint64 id;
        QString path;
    };

    // Runs on the probe thread with each answer.
    std::function<void(quint64, const QString &)> answered;
    int parallel = 4;
    int timeout = 5000;

    void enqueue(Job job, bool first)
    {
        if (first)
            m_queue.prepend(std::move(job));
        else
            m_queue.enqueue(std::move(job));
        startNext();
    }

private:
    void startNext()
    {
        while (m_running < parallel && !m_queue.isEmpty())
            run(m_queue.dequeue());
    }

    void finish(quint64 id, qint64 milliseconds)
    {
        --m_running;
        answered(id, sec2Timestr(double(milliseconds) / 1000.0));
        startNext();
    }

    void run(const Job &job)
    {
        ++m_running;
        const QFileInfo info(job.path);
        // A picture has no length; pipes, folders and missing files are never handed over.
        if (!info.isFile() || SlotBuilder::fileKind(job.path) == SlotBuilder::FileKind::Image) {
            finish(job.id, 0);
            return;
        }
        auto *player = new QMediaPlayer(this);
        player->setMuted(true);
        auto *timer = new QTimer(player);
        timer->setSingleShot(true);
        // Whichever comes first answers; the connections go with the player.
        auto done = std::make_shared<bool>(false);
        auto answer = [this, player, done, id = job.id](qint64 milliseconds) {
            if (*done)
                return;
            *done = true;
            player->deleteLater();
            finish(id, milliseconds);
        };
        connect(player, &QMediaPlayer::durationChanged, player, [answer](qint64 duration) {
            if (duration > 0)
                answer(duration);
        });
        connect(player, &QMediaPlayer::mediaStatusChanged, player,
                [answer, player](QMediaPlayer::MediaStatus status) {
                    if (status >= QMediaPlayer::LoadedMedia)
                        answer(status == QMediaPlayer::InvalidMedia ? 0 : player->duration());
                });
        connect(timer, &QTimer::timeout, player, [answer] { answer(0); });
        timer->start(timeout);
        player->setMedia(QUrl::fromLocalFile(info.absoluteFilePath()));
    }

    QQueue<Job> m_queue;
    int m_running = 0;
};

DurationProbe::DurationProbe(QObject *parent)
    : QObject(parent)
    , m_worker(new ProbeWorker)
{
    m_thread.setObjectName(QStringLiteral("durations"));
    m_worker->moveToThread(&m_thread);
    m_worker->answered = [this](quint64 id, const QString &duration) {
        QMetaObject::invokeMethod(
            this, [this, id, duration] { answered(id, duration); }, Qt::QueuedConnection);
    };
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

DurationProbe::~DurationProbe()
{
    // The players go on the thread they were made on, before it ends.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { qDeleteAll(worker->children()); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void DurationProbe::setParallel(int players)
{
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, players] { worker->parallel = qMax(1, players); });
}

void DurationProbe::setTimeout(int milliseconds)
{
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, milliseconds] { worker->timeout = milliseconds; });
}

void DurationProbe::send(const QString &path, std::function<void(const QString &)> done, bool first)
{
    const quint64 id = m_next++;
    m_waiting.insert(id, std::move(done));
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, id, path, first] {
        worker->enqueue({id, path}, first);
    });
}

void DurationProbe::probe(const QString &path, std::function<void(const QString &)> done)
{
    send(path, std::move(done), false);
}

QString DurationProbe::getDurationMedia(const QString &path)
{
    QString duration = QStringLiteral("0:00:00");
    bool finished = false;
    QEventLoop loop;
    // Ahead of any files still waiting, since the caller waits for this one.
    send(
        path,
        [&](const QString &d) {
            duration = d;
            finished = true;
            loop.quit();
        },
        true);
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return duration;
}

void DurationProbe::answered(quint64 id, const QString &duration)
{
    const std::function<void(const QString &)> done = m_waiting.take(id);
    if (done)
        done(duration);
    if (m_waiting.isEmpty())
        emit idle();
}
