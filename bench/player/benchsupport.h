#pragma once

// What the player's benchmarks share: figures, the processor time of the process, evicting a
// file from the page cache, and a program folder with a collection made for the run.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

// Offscreen and with a sound sink that needs no card, unless the caller chose otherwise; before
// the application object exists.
inline void headless()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5));
    return values[at];
}

// User and system time of the whole process (every thread, the back-end's included), in seconds.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Drops the file's pages from the page cache, so that the next read comes from the disk.
inline void evict(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A teacher's double-click on row of a library list.
inline void doubleClick(QListView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Runs the event loop until done() holds or ms pass; returns whether it holds. It looks every
// few milliseconds rather than spinning, so the back-end's threads keep the processors; times
// are taken where the awaited thing happens, not here.
inline bool runUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > ms)
            loop.quit();
    });
    check.start(10);
    if (!done())
        loop.exec();
    return done();
}

inline void line(const char *what, double value, const char *unit, double floor, double goal)
{
    std::printf("  %-46s %8.1f %s   floor %8.1f %s   ratio %.2f (goal <= %.2f)\n", what, value, unit, floor,
                unit, floor > 0 ? value / floor : 0.0, goal);
}

} // namespace bench
