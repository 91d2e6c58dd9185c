#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "scenario/scnsrecord.h"

// Reads and writes a 10,000-record scenario of all four record types with our codec and with
// python3's C pickle on the same file, and prints both with their ratio; then the memory a read
// takes, measured in a fresh process so that nothing else has raised the high-water mark.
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

// Fastest of the rounds, in milliseconds: the machine is shared, and the minimum is what the code
// costs when nothing else gets in the way.
double fastest(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.front();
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
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    const size_t heapAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
    const long after = highWaterKb();
    const double size = double(QFileInfo(path).size());
    std::printf(
        "memory while reading: peak rise %ld KiB (%.1fx the file), value held %.0f KiB (%.1fx the file)%s\n",
        after - before, double(after - before) * 1024 / size, double(heapAfter - heapBefore) / 1024,
        double(heapAfter - heapBefore) / size, read.ok() ? "" : "  [read FAILED]");
    return read.ok() ? 0 : 1;
}

const char pythonScript[] = R"(
import io, os, pickle, sys, time
path, rounds = sys.argv[1], int(sys.argv[2])
def fastest(work):
    times = []
    for _ in range(rounds):
        t = time.perf_counter(); work(); times.append((time.perf_counter() - t) * 1000)
    return min(times)
def load():
    with open(path, 'rb') as f: return pickle.load(f)
value = load()
data = open(path, 'rb').read()
out = path + '.py'
def dump():
    with open(out, 'wb') as f: pickle.dump(value, f, protocol=3)
print(fastest(load), fastest(lambda: pickle.loads(data)), fastest(dump), fastest(lambda: pickle.dumps(value, protocol=3)))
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
    const double readFile = fastest([&] { ok &= ScnsStream::readFile(path).ok(); });
    const double decode = fastest([&] { ok &= ScnsStream::decode(bytes).ok(); });
    const double readRecords =
        fastest([&] { ok &= ScnsRecord::readFile(path).records.size() == recordCount; });
    const double writeFile = fastest([&] { ok &= ScnsStream::writeFile(copy, value).ok(); });
    const double encode = fastest([&] { ok &= ScnsStream::encode(value).size() == bytes.size(); });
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
    if (py.size() != 4)
        return 1;
    const double pyLoad = py[0].toDouble(), pyLoads = py[1].toDouble(), pyDump = py[2].toDouble(),
                 pyDumps = py[3].toDouble();

    std::printf("fastest of %d rounds, milliseconds      ours    python3   python/ours\n", rounds);
    auto row = [](const char *what, double ours, double theirs) {
        std::printf("%-38s %7.3f  %8.3f   %6.2fx\n", what, ours, theirs, theirs / ours);
    };
    row("read file (open, read, decode)", readFile, pyLoad);
    row("decode bytes in memory", decode, pyLoads);
    row("write file (save file vs plain dump)", writeFile, pyDump);
    row("encode to bytes in memory", encode, pyDumps);
    std::printf("%-38s %7.3f\n", "read file into records", readRecords);

    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedChannels);
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), path});
    memory.waitForFinished(60000);
    return memory.exitCode();
}
