// Packing a 256 MB file beside cp of the same file, and how long the window's event loop is
// held up while the copy runs; then saves cut short at many points, which must leave the
// previous scenario file intact every time.
#include <csignal>
#include <cstdio>
#include <optional>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "common/actionregistry.h"
#include "common/messageseam.h"
#include "scenario/disk/scnspacking.h"
#include "scenario/file/scnsstream.h"

namespace {

constexpr qint64 fileBytes = qint64(256) * 1024 * 1024;
constexpr double speedFloor = 0.8;
constexpr double stallFloorMs = 100;

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

bool makeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 31 + 7);
    for (qint64 written = 0; written < fileBytes; written += chunk.size()) {
        chunk[0] = char(written >> 20);
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return file.flush();
}

double timeCp(const QString &source, const QString &destination)
{
    QFile::remove(destination);
    QElapsedTimer clock;
    clock.start();
    QProcess cp;
    cp.start(QStringLiteral("cp"), {source, destination});
    cp.waitForFinished(-1);
    return cp.exitCode() == 0 ? msSince(clock) : -1;
}

// The longest gap between two ticks of a 2 ms timer while the copy ran.
struct Copied
{
    double ms = -1;
    double longestStall = 0;
};

Copied timePacking(ScnsPacking &packing, const QString &source, const QString &destination)
{
    QFile::remove(destination);
    Copied copied;
    QElapsedTimer clock;
    QTimer tick;
    double last = 0;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = msSince(clock);
        copied.longestStall = std::max(copied.longestStall, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    ScnsPacker::CopyResult result;
    QEventLoop loop;
    packing.copyShown(source, destination, [&](const ScnsPacker::CopyResult &done) {
        result = done;
        loop.quit();
    });
    loop.exec();
    copied.ms = result.ok() ? msSince(clock) : -1;
    copied.longestStall = std::max(copied.longestStall, copied.ms - last);
    return copied;
}

// A child writes a large scenario over the previous one and is killed after delayUs; the
// previous file must then be whole, or the new one whole.
bool killedSaveKeepsAFile(const QString &path, const ScnsValue &previous, const ScnsValue &next, int delayUs)
{
    if (!ScnsStream::writeFile(path, previous).ok())
        return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        ScnsStream::writeFile(path, next);
        _exit(0);
    }
    usleep(useconds_t(delayUs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    return read.ok() && (read.value == previous || read.value == next);
}

// A child saves over the previous file with every write past limit bytes failing (the file
// size limit of the process); the previous file must stay whole whenever the save failed.
bool cutSaveKeepsTheFile(const QString &path, const ScnsValue &previous, const ScnsValue &next, rlim_t limit)
{
    if (!ScnsStream::writeFile(path, previous).ok())
        return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{limit, limit};
        setrlimit(RLIMIT_FSIZE, &bound);
        _exit(ScnsStream::writeFile(path, next).ok() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const bool written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    return read.ok() && read.value == (written ? next : previous);
}

// The same on a file system of a few hundred KB that the new file does not fit; needs root to
// mount it, and is skipped otherwise.
std::optional<bool> fullDiskKeepsTheFile(const QString &mountPoint, const ScnsValue &previous,
                                         const ScnsValue &next)
{
    QDir().mkpath(mountPoint);
    const QByteArray point = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=300k") != 0)
        return std::nullopt;
    const QString path = mountPoint + QStringLiteral("/lesson.scns");
    bool kept = ScnsStream::writeFile(path, previous).ok();
    const bool refused = !ScnsStream::writeFile(path, next).ok();
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    kept = kept && refused && read.ok() && read.value == previous;
    ::umount(point.constData());
    return kept;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_scnspack-XXXXXX"));
    const QString source = dir.filePath(QStringLiteral("big.mp4"));
    if (!makeFile(source)) {
        std::fprintf(stderr, "bench_scnspack: cannot make %s\n", qPrintable(source));
        return 1;
    }
    QMainWindow form;
    QAction pack(nullptr);
    ActionRegistry actions(&form);
    ScnsPacking packing(&form, actions, &pack, nullptr, nullptr);

    // Warm the page cache so that both read the same way; each is run three times, the best kept.
    timeCp(source, dir.filePath(QStringLiteral("warm.mp4")));
    double cp = 1e18;
    Copied packed;
    packed.ms = 1e18;
    for (int run = 0; run < 3; ++run) {
        cp = std::min(cp, timeCp(source, dir.filePath(QStringLiteral("cp.mp4"))));
        const Copied copied = timePacking(packing, source, dir.filePath(QStringLiteral("packed.mp4")));
        if (copied.ms < packed.ms)
            packed = copied;
    }
    const double speed = cp / packed.ms;
    std::printf("256 MB: cp %.0f ms, packing %.0f ms: %.2f of cp's speed (floor: at least %.1f)\n", cp,
                packed.ms, speed, speedFloor);
    std::printf("longest event-loop stall while packing copied: %.1f ms (floor: below %.0f ms)\n",
                packed.longestStall, stallFloorMs);

    ScnsValue::List small{ScnsValue(
        ScnsValue::List{ScnsValue(2), ScnsValue(QStringLiteral("t")), ScnsValue(QStringLiteral("before"))})};
    ScnsValue::List large;
    for (int i = 0; i < 200000; ++i)
        large.push_back(
            ScnsValue(ScnsValue::List{ScnsValue(2), ScnsValue(QString::number(i)),
                                      ScnsValue(QStringLiteral("a title long enough to take room"))}));
    const QString saved = dir.filePath(QStringLiteral("lesson.scns"));
    int kept = 0;
    int kills = 0;
    for (int delay = 0; delay < 400000; delay += 8000, ++kills)
        kept += killedSaveKeepsAFile(saved, ScnsValue(small), ScnsValue(large), delay);
    std::printf(
        "saves killed at %d points: the previous or the new file whole %d times (floor: every time)\n", kills,
        kept);
    const qint64 largeBytes = ScnsStream::encode(ScnsValue(large)).size();
    int cutKept = 0;
    int cuts = 0;
    for (qint64 limit = 0; limit < largeBytes; limit += largeBytes / 97 + 1, ++cuts)
        cutKept += cutSaveKeepsTheFile(saved, ScnsValue(small), ScnsValue(large), rlim_t(limit));
    std::printf("saves whose writes fail after n bytes, at %d points of %lld: previous file whole %d times "
                "(floor: every time)\n",
                cuts, largeBytes, cutKept);
    const std::optional<bool> full =
        fullDiskKeepsTheFile(dir.filePath(QStringLiteral("small-fs")), ScnsValue(small), ScnsValue(large));
    std::printf("a save to a full 300 KB file system: %s\n", !full   ? "skipped (cannot mount here)"
                                                             : *full ? "refused, previous file whole"
                                                                     : "PREVIOUS FILE LOST");
    const bool ok = speed >= speedFloor && packed.longestStall < stallFloorMs && kept == kills &&
                    cutKept == cuts && full.value_or(true);
    return ok ? 0 : 2;
}
