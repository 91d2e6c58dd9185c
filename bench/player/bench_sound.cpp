// Start of a collection's audio fragment, whose sound is a blob of the database, beside the same
// sound as a file on disk: from presenting the item to the first sound decoded at or after the
// in point (as QAudioProbe sees it), for blobs of 1, 10 and 50 MB. The sound is streamed from its
// blob as the back-end reads it: measured with the database in the page cache, out of it ("cold":
// the system's page cache dropped when the benchmark runs as root, else the file's pages), and
// again right after a start. The floor is the program presenting the file as a scenario slot,
// warm and cold alike; a bare QMediaPlayer on the file is shown beside it. How much of the blob
// was read when the first sound came is printed too. The sounds are made by ffmpeg in a temporary
// folder. Run from build/bin.
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QAudioBuffer>
#include <QAudioProbe>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include "benchsupport.h"
#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "mediafixture.h"
#include "player/mediadeck.h"
#include "player/playercontroller.h"
#include "player/transport.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "store/soundstream.h"
#include "windowfixture.h"

namespace {

constexpr qint64 inPoint = 1000;
// On a machine shared with other work the figures scatter: medians of many starts.
constexpr int warmRounds = 31;
constexpr int coldRounds = 7;

// Out of the page cache: the whole system's when we may (root), else the file's own pages.
bool dropCaches(const QString &path)
{
    bench::evict(path);
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!drop.open(QIODevice::WriteOnly))
        return false;
    ::sync();
    return drop.write("3\n") == 2;
}

// Times the first buffer of sound at or after the in point that a player decodes.
class FirstSound : public QObject
{
public:
    explicit FirstSound(QMediaPlayer *player)
    {
        m_probe.setSource(player);
        connect(&m_probe, &QAudioProbe::audioBufferProbed, this, [this](const QAudioBuffer &buffer) {
            if (m_ms < 0 && buffer.startTime() >= inPoint * 1000)
                m_ms = m_clock.nsecsElapsed() / 1e6;
        });
    }
    void start()
    {
        m_ms = -1;
        m_clock.start();
    }
    // The time to the first sound, waiting for it.
    double wait()
    {
        bench::runUntil([this] { return m_ms >= 0; }, 60000);
        return m_ms;
    }

private:
    QAudioProbe m_probe;
    QElapsedTimer m_clock;
    double m_ms = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    bench::headless();
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    QSettings().clear();
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });

    const QString appDir = dir.filePath(QStringLiteral("app"));
    if (!QDir().mkpath(appDir + QStringLiteral("/dbs")) || !linkDataFiles(appDir)) {
        std::fprintf(stderr, "bench_sound: cannot set up\n");
        return 1;
    }
    // 320 kbit/s: 25 s of sound make 1 MB.
    const std::vector<int> megabytes{1, 10, 50};
    std::vector<QString> files;
    FixtureCollection c;
    c.product.Uin = QStringLiteral("BENCH");
    c.product.Name = QStringLiteral("Замер");
    for (int mb : megabytes) {
        const QString path = dir.filePath(QStringLiteral("sound-%1.mp3").arg(mb));
        std::fprintf(stderr, "making a sound of %d MB...\n", mb);
        if (!makeTestSound(path, mb * 1024.0 * 1024.0 * 8 / 320000, 320).isEmpty())
            return 1;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        c.audios.push_back({QStringLiteral("A%1").arg(mb),
                            QStringLiteral("Звук %1 МБ").arg(mb),
                            QStringLiteral("0:00:01"),
                            QStringLiteral("0:00:05"),
                            QStringLiteral("0:00:04"),
                            picture(320, 240, "PNG", Qt::darkCyan),
                            file.readAll(),
                            {}});
        files.push_back(path);
    }
    const QString db = appDir + QStringLiteral("/dbs/bench.db");
    if (!writeCollection(db, c).isEmpty())
        return 1;

    LoventaApp loventa(nullptr, appDir);
    if (loventa.start({}) || !waitUntilLoaded(loventa.ui()->collections()))
        return 1;
    MainUi *ui = loventa.ui();
    ui->library()->stack()->setCurrentIndex(Section::Audio);
    Transport *transport = ui->player()->transport();

    QStandardItemModel fileSlots;
    for (const QString &file : files) {
        auto *slot = new QStandardItem(QFileInfo(file).baseName());
        slot->setData(1, Role::FOU);
        slot->setData(Kind::AudioFragment, Role::MType);
        slot->setData(file, Role::UIN);
        slot->setData(QStringLiteral("0:00:01"), Role::TimeIn);
        slot->setData(QStringLiteral("0:00:05"), Role::TimeOut);
        fileSlots.appendRow(slot);
    }
    QMediaPlayer bare;
    FirstSound programHeard(transport->player());
    FirstSound bareHeard(&bare);
    qint64 readBeforeSound = 0;
    double windowMs = 0;
    // The program presents an item as a double-click would; only the item differs. What the
    // probe saw of the medium before is delivered before the next start.
    auto present = [&](const QModelIndex &index) {
        QCoreApplication::processEvents();
        programHeard.start();
        QElapsedTimer window;
        window.start();
        ui->player()->playItem(index, false);
        windowMs = window.nsecsElapsed() / 1e6;
        const double ms = programHeard.wait();
        if (const SoundStream *stream = transport->deck()->soundStream())
            readBeforeSound = stream->furthestRead();
        transport->unload();
        return ms;
    };
    auto fromBlob = [&](int row) { return present(ui->model(Section::Audio)->index(row, 0)); };
    auto fromFile = [&](int row) { return present(fileSlots.index(row, 0)); };
    auto fromBare = [&](int row) {
        QCoreApplication::processEvents();
        bareHeard.start();
        bare.setMedia(QUrl::fromLocalFile(files.at(size_t(row))));
        bare.setPosition(inPoint);
        bare.play();
        const double ms = bareHeard.wait();
        bare.setMedia(QMediaContent());
        return ms;
    };
    // What a first start loads.
    fromBlob(0);
    fromFile(0);
    fromBare(0);
    bool systemDropped = dropCaches(db);

    std::printf(
        "Collection audio start, from presenting the item to the first sound decoded at or after the in\n"
        "point, beside the same sound as a file on disk presented by the program as a file slot (the\n"
        "floor) and played by a bare QMediaPlayer. Median of %d warm and %d cold (%s);\n"
        "\"first\" streams the sound from the collection, \"again\" starts it once more right after:\n",
        warmRounds, coldRounds,
        systemDropped ? "the page cache dropped" : "the file's pages evicted, not root");
    for (size_t row = 0; row < megabytes.size(); ++row) {
        std::vector<double> first[2], again, file[2], plain[2], read, window[2];
        // The file and the collection take turns on the same player, each after the other.
        for (int round = 0; round < warmRounds + coldRounds; ++round) {
            const bool cold = round >= warmRounds;
            if (cold)
                dropCaches(files.at(row));
            file[cold].push_back(fromFile(int(row)));
            window[1].push_back(windowMs);
            if (cold)
                systemDropped = dropCaches(db) && systemDropped;
            first[cold].push_back(fromBlob(int(row)));
            window[0].push_back(windowMs);
            read.push_back(double(readBeforeSound));
            if (!cold)
                again.push_back(fromBlob(int(row)));
        }
        for (int round = 0; round < warmRounds + coldRounds; ++round) {
            const bool cold = round >= warmRounds;
            if (cold)
                dropCaches(files.at(row));
            plain[cold].push_back(fromBare(int(row)));
        }
        // Each start beside the file's start of the same round, which met the same load: the
        // median of those ratios scatters far less than the ratio of the medians.
        const auto print = [](const QString &what, const std::vector<double> &ours,
                              const std::vector<double> &floor, double goal) {
            std::vector<double> paired;
            for (size_t i = 0; i < ours.size() && i < floor.size(); ++i)
                paired.push_back(floor[i] > 0 ? ours[i] / floor[i] : 0.0);
            const double median = bench::percentile(ours, 0.5);
            const double floorMedian = bench::percentile(floor, 0.5);
            std::printf("  %-40s %7.1f ms   floor %7.1f ms   ratio %.2f, paired %.2f (goal <= %.2f)\n",
                        what.toUtf8().constData(), median, floorMedian,
                        floorMedian > 0 ? median / floorMedian : 0.0, bench::percentile(paired, 0.5), goal);
        };
        const int mb = megabytes.at(row);
        print(QStringLiteral("%1 MB again, right after (warm file)").arg(mb), again, file[0], 1.2);
        print(QStringLiteral("%1 MB first, warm").arg(mb), first[0], file[0], 1.2);
        print(QStringLiteral("%1 MB first, cold").arg(mb), first[1], file[1], 1.2);
        std::printf("  %-40s bare player %6.1f ms warm, %6.1f ms cold\n", "",
                    bench::percentile(plain[0], 0.5), bench::percentile(plain[1], 0.5));
        std::printf("  %-40s read of the blob at the first sound: median %.0f KB, most %.0f KB of %d MB\n",
                    "", bench::percentile(read, 0.5) / 1024, bench::percentile(read, 1.0) / 1024, mb);
        std::printf(
            "  %-40s in playItem on the window's thread: %.1f ms (most %.1f), the file %.1f ms (most %.1f)\n",
            "", bench::percentile(window[0], 0.5), bench::percentile(window[0], 1.0),
            bench::percentile(window[1], 0.5), bench::percentile(window[1], 1.0));
    }
    return 0;
}
