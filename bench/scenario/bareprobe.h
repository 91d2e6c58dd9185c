#pragma once

// The floor the scenario benchmarks set durations beside: one bare player, one file after
// another, as a plain program would read the lengths.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace bench {

// Milliseconds until every file's length was known (or its player gave up after 10 s).
inline double bareSequential(const QStringList &paths)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : paths) {
        QMediaPlayer player;
        QEventLoop loop;
        QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, [&loop](qint64 d) {
            if (d > 0)
                loop.quit();
        });
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop,
                         [&loop](QMediaPlayer::MediaStatus s) {
                             if (s >= QMediaPlayer::LoadedMedia)
                                 loop.quit();
                         });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        player.setMedia(QUrl::fromLocalFile(path));
        loop.exec();
    }
    return clock.nsecsElapsed() / 1e6;
}

} // namespace bench
