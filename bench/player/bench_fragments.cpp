// Fragments of 1080p films through the real window, beside a bare QMediaPlayer +
// QGraphicsVideoItem harness on the same files and view size:
//   - start, from the double-click to the first frame at or after the in point on screen, cold
//     (a fresh process, the film out of the page cache) and warm;
//   - frames shown outside [in, out) at 25, 30, 50 and 60 fps (films with B-frames);
//   - processor time of the process per second of playback;
//   - arming: the double-click on a fragment armed while it stayed selected beside the same
//     start unarmed; the frames a playing film shows while fragments arm beside the film playing
//     alone (goal: at least 98%); resident memory with one armed 1080p fragment beside none
//     (goal: at most 150 MB more).
// The media are made by ffmpeg in a temporary folder (or kept in the one --media names); --only
// cold, warm, cpu or armed runs one part. Run from build/bin.
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QGraphicsView>
#include <QMediaPlayer>
#include <QProcess>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoProbe>

#include "benchsupport.h"
#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "mediafixture.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/slotarm.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "windowfixture.h"

namespace {

struct Film
{
    QString uin;
    int fps;
    double seconds;
};

struct Cut
{
    int film; // index into films()
    qint64 in;
    qint64 out;
};

const std::vector<Film> &films()
{
    // A key frame every 10 s, so in points fall deep inside groups of pictures.
    static const std::vector<Film> list{{QStringLiteral("F25"), 25, 60},
                                        {QStringLiteral("F30"), 30, 20},
                                        {QStringLiteral("F50"), 50, 20},
                                        {QStringLiteral("F60"), 60, 20}};
    return list;
}

// The library's video fragments in table order: twenty of the 25 fps film spread over it, ten
// of each other film.
const std::vector<Cut> &cuts()
{
    static std::vector<Cut> list;
    if (list.empty()) {
        for (int i = 0; i < 20; ++i)
            list.push_back({0, 1370 + i * 2900, 1370 + i * 2900 + 1200});
        for (int f = 1; f < 4; ++f) {
            for (int i = 0; i < 10; ++i)
                list.push_back({f, 730 + i * 1850, 730 + i * 1850 + 1000});
        }
    }
    return list;
}

QString timeText(qint64 ms)
{
    return QString::asprintf("%d:%02d:%02d.%03d", int(ms / 3600000), int(ms / 60000 % 60),
                             int(ms / 1000 % 60), int(ms % 1000));
}

QString filmPath(const QString &dir, int film)
{
    return dir + QStringLiteral("/app/dbs/video/") + films().at(film).uin + QStringLiteral(".mp4");
}

bool makeMedia(const QString &dir)
{
    const QString app = dir + QStringLiteral("/app");
    if (!QDir().mkpath(app + QStringLiteral("/dbs/video")) || !linkDataFiles(app))
        return false;
    FixtureCollection c;
    c.product.Uin = QStringLiteral("BENCH");
    c.product.Name = QStringLiteral("Замер");
    for (size_t f = 0; f < films().size(); ++f) {
        const Film &film = films().at(f);
        FilmSpec spec;
        spec.fps = film.fps;
        spec.seconds = film.seconds;
        spec.size = QSize(1920, 1080);
        spec.keyInterval = film.fps * 10;
        spec.bFrames = 2;
        std::fprintf(stderr, "making a %d fps 1080p film of %.0f s...\n", film.fps, film.seconds);
        const QString error = makeTestFilm(filmPath(dir, int(f)), spec);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        c.films.push_back(
            {film.uin, film.uin, {}, {}, {}, {}, timeText(qint64(film.seconds * 1000)), {}, {}});
    }
    int n = 0;
    for (const Cut &cut : cuts()) {
        const QString uin = QStringLiteral("V%1").arg(++n);
        c.videos.push_back({uin,
                            films().at(cut.film).uin,
                            QStringLiteral("Фрагмент %1").arg(n),
                            timeText(cut.in),
                            timeText(cut.out),
                            timeText(cut.out - cut.in),
                            {},
                            {}});
    }
    const QString error = writeCollection(app + QStringLiteral("/dbs/bench.db"), c);
    if (!error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return error.isEmpty();
}

// The program: its window with the benchmark's collection open.
class Ours
{
public:
    explicit Ours(const QString &dir)
        : m_app(nullptr, dir + QStringLiteral("/app"))
    {
        if (m_app.start({}) || !waitUntilLoaded(m_app.ui()->collections()))
            return;
        MainUi *ui = m_app.ui();
        ui->library()->stack()->setCurrentIndex(Section::Video);
        video = ui->player()->pages()->videoView;
        transport = ui->player()->transport();
        QObject::connect(video, &VideoFrameItem::framePainted, [this](qint64 start) {
            painted.push_back(start);
            if (m_cut && m_firstMs < 0 && start >= m_cut->in * 1000)
                m_firstMs = m_clock.nsecsElapsed() / 1e6;
        });
    }
    bool ok() const { return transport != nullptr; }
    SlotArm *arm() const { return m_app.ui()->player()->slotArm(); }
    QModelIndex fragment(int row) const
    {
        return m_app.ui()->library()->view(Section::Video)->model()->index(row, 0);
    }
    // Arms the fragment as the library does, without selecting it.
    void armRow(int row) { m_app.ui()->player()->arm(fragment(row)); }
    // Selects the fragment and waits until it is armed; false when it never was.
    bool select(int row)
    {
        QListView *list = m_app.ui()->library()->view(Section::Video);
        const QModelIndex index = fragment(row);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        return bench::runUntil(
            [this, index] { return arm()->state() == SlotArm::State::Ready && arm()->holds(index); }, 30000);
    }
    QSize viewSize() const { return m_app.ui()->player()->pages()->videoGraphicsView()->viewport()->size(); }

    // Double-clicks the fragment; the time to its first frame on screen, or -1.
    double start(int row)
    {
        m_cut = &cuts().at(size_t(row));
        m_firstMs = -1;
        painted.clear();
        m_clock.start();
        bench::doubleClick(m_app.ui()->library()->view(Section::Video), row);
        bench::runUntil([this] { return m_firstMs >= 0; }, 30000);
        return m_firstMs;
    }
    // Lets the fragment play to its end; the frames painted outside it.
    void finish(int &before, int &after)
    {
        bool ended = false;
        auto c = QObject::connect(transport, &Transport::fragmentEnded, [&ended] { ended = true; });
        bench::runUntil([&ended] { return ended; }, 30000);
        // Frames still on their way when it ended.
        bench::runUntil([] { return false; }, 300);
        QObject::disconnect(c);
        for (qint64 start : painted) {
            before += start < m_cut->in * 1000;
            after += start >= m_cut->out * 1000;
        }
    }
    void playFilm(int film)
    {
        m_app.ui()->library()->stack()->setCurrentIndex(Section::Films);
        bench::doubleClick(m_app.ui()->library()->view(Section::Films), film);
    }
    void stop() { transport->unload(); }

    VideoFrameItem *video = nullptr;
    Transport *transport = nullptr;
    std::vector<qint64> painted;

private:
    LoventaApp m_app;
    const Cut *m_cut = nullptr;
    QElapsedTimer m_clock;
    double m_firstMs = -1;
};

// The floor: Qt's media player and graphics video item, nothing else, stopping on the position
// as the teacher's program did.
class Bare : public QObject
{
public:
    explicit Bare(const QSize &size)
    {
        view.setScene(&scene);
        scene.setBackgroundBrush(Qt::black);
        scene.addItem(&item);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        view.resize(size);
        view.show();
        item.setSize(view.viewport()->size());
        view.setSceneRect(item.boundingRect());
        player.setVideoOutput(&item);
        player.setNotifyInterval(1);
        probe.setSource(&player);
        view.viewport()->installEventFilter(this);
        connect(&probe, &QVideoProbe::videoFrameProbed, this, [this](const QVideoFrame &frame) {
            if (!m_cut || m_stopped)
                return;
            const qint64 start = frame.startTime();
            m_seen = m_seen || start >= m_cut->in * 1000;
            m_before += start < m_cut->in * 1000;
            m_after += start >= m_cut->out * 1000;
        });
        connect(&player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
            if (m_cut && !m_stopped && position >= m_cut->out) {
                m_stopped = true;
                player.stop();
            }
        });
    }

    double start(const QString &film, int row)
    {
        m_cut = &cuts().at(size_t(row));
        m_seen = false;
        m_stopped = false;
        m_firstMs = -1;
        m_before = m_after = 0;
        m_clock.start();
        player.setMedia(QUrl::fromLocalFile(film));
        player.setPosition(m_cut->in);
        player.play();
        bench::runUntil([this] { return m_firstMs >= 0; }, 30000);
        return m_firstMs;
    }
    void finish(int &before, int &after)
    {
        bench::runUntil([this] { return m_stopped; }, 30000);
        bench::runUntil([] { return false; }, 300);
        before += m_before;
        after += m_after;
        player.setMedia(QMediaContent());
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The first paint after a frame at or after the in point came out of the decoder.
        if (event->type() == QEvent::Paint && m_seen && m_firstMs < 0)
            m_firstMs = m_clock.nsecsElapsed() / 1e6;
        return false;
    }

    QGraphicsScene scene;
    QGraphicsView view;
    QGraphicsVideoItem item;
    QMediaPlayer player;
    QVideoProbe probe;

private:
    const Cut *m_cut = nullptr;
    QElapsedTimer m_clock;
    double m_firstMs = -1;
    bool m_seen = false;
    bool m_stopped = false;
    int m_before = 0;
    int m_after = 0;
};

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Frames the 25 fps film painted in seconds of playback, after a moment of settling; during()
// runs meanwhile, every half second.
int framesWhilePlaying(Ours &ours, const std::function<void(int)> &during)
{
    ours.playFilm(0);
    bench::runUntil([] { return false; }, 1500);
    ours.painted.clear();
    for (int tick = 0; tick < 16; ++tick) {
        if (during)
            during(tick);
        bench::runUntil([] { return false; }, 500);
    }
    const int frames = int(ours.painted.size());
    ours.stop();
    return frames;
}

void runArmed(Ours &ours)
{
    // The 25 fps film's fragments, spread over it.
    constexpr int fragments = 20;
    std::fprintf(stderr, "armed starts...\n");
    std::vector<double> armed, unarmed;
    int outsideArmed[2] = {0, 0}, outsideUnarmed[2] = {0, 0};
    ours.start(0);
    ours.finish(outsideArmed[0], outsideArmed[1]);
    outsideArmed[0] = outsideArmed[1] = 0;
    for (int round = 0; round < 2; ++round) {
        for (int row = 0; row < fragments; ++row) {
            // Armed and unarmed take turns, the first of each pair changing with the round.
            for (int turn = 0; turn < 2; ++turn) {
                const bool arming = (turn + round + row) % 2 == 0;
                ours.arm()->setEnabled(arming);
                if (arming && !ours.select(row)) {
                    std::fprintf(stderr, "  fragment %d was not armed\n", row + 1);
                    continue;
                }
                const double ms = ours.start(row);
                int *outside = arming ? outsideArmed : outsideUnarmed;
                ours.finish(outside[0], outside[1]);
                (arming ? armed : unarmed).push_back(ms);
            }
        }
    }
    ours.arm()->setEnabled(true);
    std::printf(
        "Library double-click to the first frame at or after the in point on screen, the fragment armed\n"
        "while it stayed selected; the floor: the same fragments unarmed, in turn:\n");
    bench::line("armed p50", bench::percentile(armed, 0.5), "ms", bench::percentile(unarmed, 0.5), 1.0);
    bench::line("armed p95", bench::percentile(armed, 0.95), "ms", bench::percentile(unarmed, 0.95), 1.0);
    std::printf("  frames outside [in, out): armed before %d, after %d; unarmed before %d, after %d\n",
                outsideArmed[0], outsideArmed[1], outsideUnarmed[0], outsideUnarmed[1]);
    std::fflush(stdout);

    std::fprintf(stderr, "frames while arming...\n");
    int alone = 0, whileArming = 0;
    for (int round = 0; round < 3; ++round) {
        ours.arm()->setEnabled(false);
        alone += framesWhilePlaying(ours, {});
        ours.arm()->setEnabled(true);
        // Another 1080p fragment armed every second, each far from a key frame.
        whileArming += framesWhilePlaying(ours, [&ours](int tick) {
            if (tick % 2 == 0)
                ours.armRow(1 + tick / 2 % 19);
        });
    }
    std::printf(
        "Frames painted in 8 s of the 25 fps 1080p film, while another 1080p fragment is armed every\n"
        "second; the floor: the film playing alone, in turn (goal: at least 98%%):\n");
    std::printf("  %-46s %8d   floor %8d   %.1f%% %s\n", "frames while arming", whileArming, alone,
                alone > 0 ? 100.0 * whileArming / alone : 0.0,
                alone > 0 && whileArming * 100 >= alone * 98 ? "met" : "MISSED");
    std::fflush(stdout);

    std::fprintf(stderr, "resident memory...\n");
    std::vector<double> none, one;
    for (int round = 0; round < 3; ++round) {
        ours.arm()->setEnabled(false);
        ours.playFilm(0);
        bench::runUntil([] { return false; }, 2000);
        none.push_back(residentMb());
        ours.arm()->setEnabled(true);
        ours.armRow(5 + round);
        bench::runUntil([&ours] { return ours.arm()->state() == SlotArm::State::Ready; }, 30000);
        bench::runUntil([] { return false; }, 2000);
        one.push_back(residentMb());
        ours.stop();
        ours.arm()->setEnabled(false);
    }
    ours.arm()->setEnabled(true);
    const double added = bench::percentile(one, 0.5) - bench::percentile(none, 0.5);
    std::printf(
        "Resident memory, the 1080p film playing, with one 1080p fragment armed beside none (median of 3):\n"
        "  %-46s %8.1f MB   floor %8.1f MB   added %+.1f MB (goal <= +150 MB) %s\n",
        "one armed", bench::percentile(one, 0.5), bench::percentile(none, 0.5), added,
        added <= 150 ? "met" : "MISSED");
    std::fflush(stdout);
}

// One cold start in this process: prints its time.
int coldStart(const QString &which, const QString &dir, int row)
{
    const QString film = filmPath(dir, cuts().at(size_t(row)).film);
    double ms = -1;
    if (which == QLatin1String("ours")) {
        Ours ours(dir);
        if (!ours.ok())
            return 1;
        // The presenter double-clicks once the window has settled.
        bench::runUntil([] { return false; }, 1500);
        bench::evict(film);
        ms = ours.start(row);
    } else {
        Bare bare(QSize(960, 540));
        bench::runUntil([] { return false; }, 1500);
        bench::evict(film);
        ms = bare.start(film, row);
    }
    std::printf("ms %.3f\n", ms);
    return ms < 0 ? 1 : 0;
}

double runCold(const QString &which, const QString &dir, int row)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--cold"), which, dir, QString::number(row)});
    child.waitForFinished(120000);
    const QString out = QString::fromLatin1(child.readAllStandardOutput());
    const int at = out.indexOf(QLatin1String("ms "));
    return at < 0 ? -1 : out.mid(at + 3).trimmed().toDouble();
}

// Processor time per second of playback of the 25 fps film, after two seconds of settling.
double cpuPerSecond(const std::function<void()> &play, const std::function<void()> &stop)
{
    play();
    bench::runUntil([] { return false; }, 2000);
    const double before = bench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    bench::runUntil([] { return false; }, 10000);
    const double used = bench::cpuSeconds() - before;
    const double seconds = wall.nsecsElapsed() / 1e9;
    stop();
    return used / seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::headless();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--cold"))
        return coldStart(args.at(2), args.at(3), args.at(4).toInt());

    // --media DIR keeps the films there for another run; --only cold|warm|cpu runs one part.
    QString only;
    QString mediaDir;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--only"))
            only = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--media"))
            mediaDir = args.at(i + 1);
    }
    QTemporaryDir temporary;
    const QString dir = mediaDir.isEmpty() ? temporary.path() : mediaDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
    QSettings().clear();
    if (!QFileInfo::exists(dir + QStringLiteral("/app/dbs/bench.db")) && !makeMedia(dir)) {
        std::fprintf(stderr, "bench_fragments: cannot make the media (ffmpeg is needed)\n");
        return 1;
    }
    const auto runs = [&only](const char *part) { return only.isEmpty() || only == QLatin1String(part); };

    if (runs("cold")) {
        std::fprintf(stderr, "cold starts...\n");
        std::vector<double> coldOurs, coldBare;
        for (int i = 0; i < 20; ++i) {
            coldOurs.push_back(runCold(QStringLiteral("ours"), dir, i));
            coldBare.push_back(runCold(QStringLiteral("floor"), dir, i));
        }
        std::printf("Fragment start, double-click to the first frame at or after the in point on screen\n"
                    "(1080p H.264, 25 fps, key frame every 10 s, B-frames, 20 in points spread over 60 s).\n"
                    "Cold: a fresh process, its window settled, the film out of the page cache:\n");
        bench::line("cold p50", bench::percentile(coldOurs, 0.5), "ms", bench::percentile(coldBare, 0.5),
                    1.25);
        bench::line("cold p95", bench::percentile(coldOurs, 0.95), "ms", bench::percentile(coldBare, 0.95),
                    1.25);
        std::fflush(stdout);
    }
    if (!runs("warm") && !runs("cpu") && !runs("armed"))
        return 0;

    Ours ours(dir);
    if (!ours.ok())
        return 1;
    Bare bare(ours.viewSize());
    if (runs("warm")) {
        std::fprintf(stderr, "warm starts...\n");
        std::vector<double> warmOurs, warmBare;
        std::vector<int> outsideOurs(films().size() * 2, 0), outsideBare(films().size() * 2, 0);
        std::vector<int> startsPerFilm(films().size(), 0);
        // One start of each to load what a first start loads; not counted.
        ours.start(0);
        ours.stop();
        bare.start(filmPath(dir, 0), 0);
        bare.player.setMedia(QMediaContent());
        for (size_t row = 0; row < cuts().size(); ++row) {
            const int film = cuts().at(row).film;
            const double a = ours.start(int(row));
            ours.finish(outsideOurs[size_t(film) * 2], outsideOurs[size_t(film) * 2 + 1]);
            const double b = bare.start(filmPath(dir, film), int(row));
            bare.finish(outsideBare[size_t(film) * 2], outsideBare[size_t(film) * 2 + 1]);
            ++startsPerFilm[size_t(film)];
            if (film == 0) {
                warmOurs.push_back(a);
                warmBare.push_back(b);
            }
        }
        ours.stop();
        std::printf("Warm: one process, the film in the page cache:\n");
        bench::line("warm p50", bench::percentile(warmOurs, 0.5), "ms", bench::percentile(warmBare, 0.5),
                    1.25);
        bench::line("warm p95", bench::percentile(warmOurs, 0.95), "ms", bench::percentile(warmBare, 0.95),
                    1.25);
        std::printf(
            "Frames shown outside [in, out) (goal: 0 before, at most 1 after; the floor's are the frames\n"
            "it decoded outside the fragment before its stop on the position):\n");
        for (size_t f = 0; f < films().size(); ++f) {
            std::printf("  %2d fps, %2d starts: before %d, after %d   floor: before %d, after %d\n",
                        films().at(f).fps, startsPerFilm[f], outsideOurs[f * 2], outsideOurs[f * 2 + 1],
                        outsideBare[f * 2], outsideBare[f * 2 + 1]);
        }
        std::fflush(stdout);
    }
    if (runs("cpu")) {
        std::fprintf(stderr, "processor time...\n");
        double cpuOurs = 0, cpuBare = 0;
        for (int round = 0; round < 3; ++round) {
            cpuBare += cpuPerSecond(
                [&] {
                    // Bare for this: the player's own notify interval, not the millisecond the
                    // program asks for.
                    bare.player.setNotifyInterval(1000);
                    bare.player.setMedia(QUrl::fromLocalFile(filmPath(dir, 0)));
                    bare.player.play();
                },
                [&] {
                    bare.player.setMedia(QMediaContent());
                    bare.player.setNotifyInterval(1);
                });
            cpuOurs += cpuPerSecond([&] { ours.playFilm(0); }, [&] { ours.stop(); });
        }
        std::printf("Processor time of the process per second of 1080p playback (25 fps):\n");
        bench::line("playing a film", cpuOurs / 3 * 1000, "ms/s", cpuBare / 3 * 1000, 1.2);
    }
    if (runs("armed"))
        runArmed(ours);
    return 0;
}
