#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "scenario/file/scnsrecord.h"

// Reads and writes a 10,000-record scenario of all four record types with our codec and with
// python3's C pickle on the same file, and prints both with their ratio and the page faults per
// round; then the time and memory of a first read, in a fresh process so that nothing else has
// raised the high-water mark or left freed memory to reuse.
namespace {

constexpr int recordCount = 10000;
constexpr int rounds = 40;

QVector<ScnsRecord> scenario()
{
    QVector<ScnsRecord> records;
    for (int i = 0; i < recordCount; ++i) {
        const QString n = QString::number(i);
        switch (i % 4) {
        case 0:
            records.append(ScnsRecord::Collection{QStringLiteral("b7d1c2a4-prod-0042"), 1 + i % 3,
                                                  QStringLiteral("frag-000") + n,
                                                  QStringLiteral("Фрагмент урока номер ") + n});
            break;
        case 1:
            records.append(ScnsRecord::File{QStringLiteral("/home/teacher/Уроки/Физика/видео/опыт-") + n +
                                                QStringLiteral(".mp4"),
                                            1 + i % 3, QStringLiteral("Опыт ") + n});
            break;
        case 2:
            records.append(ScnsRecord::Title{QStringLiteral("title-") + n,
                                             QStringLiteral("Закон сохранения энергии, часть ") + n});
            break;
        default:
            records.append(
                ScnsRecord::Question{1,
                                     QStringLiteral("Какая величина сохраняется в замкнутой системе? ") + n,
                                     {QStringLiteral("Энергия"), QStringLiteral("Температура"),
                                      QStringLiteral("Объём") + n, QStringLiteral("Масса")},
                                     {QStringLiteral("Энергия")}});
        }
    }
    return records;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Timing
{
    double ms = 0;     // fastest round
    double faults = 0; // page faults per round, on average: memory taken fresh from the system
};

// Fastest of the rounds, in milliseconds: the machine is shared, and the minimum is what the code
// costs when nothing else gets in the way. Page faults are counted because whether the allocator
// keeps freed memory between rounds moves a read by milliseconds.
Timing fastest(const std::function<void()> &work)
{
    std::vector<double> times;
    times.reserve(rounds);
    const long faultsBefore = minorFaults();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double faults = double(minorFaults() - faultsBefore) / rounds;
    std::sort(times.begin(), times.end());
    return {times.front(), faults};
}

long highWaterKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int measureMemory(const QString &path)
{
    const long before = highWaterKb();
    const size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    const long faultsBefore = minorFaults();
    QElapsedTimer timer;
    timer.start();
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const long faults = minorFaults() - faultsBefore;
    const size_t heapAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
    const long after = highWaterKb();
    // What an application pays to open a scenario once: every page of the value is new to it.
    std::printf("first read in a fresh process: %.3f ms, %ld page faults (value not yet dropped)\n", ms,
                faults);
    const double size = double(QFileInfo(path).size());
    std::printf(
        "memory while reading: peak rise %ld KiB (%.1fx the file), value held %.0f KiB (%.1fx the file)%s\n",
        after - before, double(after - before) * 1024 / size, double(heapAfter - heapBefore) / 1024,
        double(heapAfter - heapBefore) / size, read.ok() ? "" : "  [read FAILED]");
    return read.ok() ? 0 : 1;
}

// The same work as ours on each row: the file is opened, read and decoded, and the value dropped,
// within the timed call (load from an open file); decoding starts from bytes already read (loads).
const char pythonScript[] = R"(
import io, os, pickle, resource, sys, time
path, rounds = sys.argv[1], int(sys.argv[2])
def faults(): return resource.getrusage(resource.RUSAGE_SELF).ru_minflt
def fastest(work):
    times = []
    before = faults()
    for _ in range(rounds):
        t = time.perf_counter(); work(); times.append((time.perf_counter() - t) * 1000)
    return min(times), (faults() - before) / rounds
def load():
    with open(path, 'rb') as f: return pickle.load(f)
before = faults(); t = time.perf_counter(); value = load()
first = ((time.perf_counter() - t) * 1000, faults() - before)
data = open(path, 'rb').read()
out = path + '.py'
def dump():
    with open(out, 'wb') as f: pickle.dump(value, f, protocol=3)
results = [fastest(load), fastest(lambda: pickle.loads(data)), fastest(dump), fastest(lambda: pickle.dumps(value, protocol=3))]
print(' '.join('%f %f' % r for r in results + [first]))
os.remove(out)
)";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--memory") == 0)
        return measureMemory(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.scns"));
    const QString copy = dir.filePath(QStringLiteral("copy.scns"));
    const QVector<ScnsRecord> records = scenario();
    const ScnsValue value = ScnsRecord::toFileValue(records);
    if (!ScnsStream::writeFile(path, value).ok())
        return 1;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    std::printf("file: %d records of all four types, %lld bytes\n", recordCount, qint64(bytes.size()));

    bool ok = true;
    const Timing readFile = fastest([&] { ok &= ScnsStream::readFile(path).ok(); });
    const Timing decode = fastest([&] { ok &= ScnsStream::decode(bytes).ok(); });
    const Timing readRecords =
        fastest([&] { ok &= ScnsRecord::readFile(path).records.size() == recordCount; });
    const Timing writeFile = fastest([&] { ok &= ScnsStream::writeFile(copy, value).ok(); });
    const Timing encode = fastest([&] { ok &= ScnsStream::encode(value).size() == bytes.size(); });
    if (!ok) {
        std::fputs("a read or write failed\n", stderr);
        return 1;
    }

    QProcess python;
    python.start(QStringLiteral(PYTHON3),
                 {QStringLiteral("-c"), QString::fromUtf8(pythonScript), path, QString::number(rounds)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3 failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    const QList<QByteArray> py = python.readAllStandardOutput().trimmed().split(' ');
    if (py.size() != 10)
        return 1;
    auto pyTiming = [&](int i) { return Timing{py[2 * i].toDouble(), py[2 * i + 1].toDouble()}; };

    std::printf("fastest of %d rounds, milliseconds, and page faults per round\n", rounds);
    std::printf("%-38s %7s %7s  %8s %7s   %s\n", "", "ours", "faults", "python3", "faults", "python/ours");
    auto row = [](const char *what, Timing ours, Timing theirs) {
        std::printf("%-38s %7.3f %7.0f  %8.3f %7.0f   %6.2fx\n", what, ours.ms, ours.faults, theirs.ms,
                    theirs.faults, theirs.ms / ours.ms);
    };
    row("read file (open, read, decode, free)", readFile, pyTiming(0));
    row("decode bytes in memory (and free)", decode, pyTiming(1));
    row("write file (save file vs plain dump)", writeFile, pyTiming(2));
    row("encode to bytes in memory", encode, pyTiming(3));
    std::printf("%-38s %7.3f %7.0f\n", "read file into records (ours only)", readRecords.ms,
                readRecords.faults);
    std::printf("python3 first load in its process: %.3f ms, %.0f page faults (value kept)\n", pyTiming(4).ms,
                pyTiming(4).faults);
    std::puts("both sides: the value is dropped inside the timed call; python reads with\n"
              "pickle.load(open(file, 'rb')) and pickle.loads(bytes); no row maps values to records\n"
              "but the last, which python has no counterpart for.");

    std::fflush(stdout); // the child below writes to the same output
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedChannels);
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), path});
    memory.waitForFinished(60000);
    return memory.exitCode();
}
