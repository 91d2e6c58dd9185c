// The remote control as a client sees it. The floor is a raw echo over loopback UDP measured in
// the same run; the program is the real one started as a process, except while a collection
// loads and while a 1080p fragment plays, which are timed on a window in this process.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include "benchsupport.h"
#include "busyclient.h"
#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/collectionbrowser.h"
#include "library/librarypane.h"
#include "library/sections.h"
#include "mediafixture.h"
#include "morph/morphanalyzer.h"
#include "player/playercontroller.h"
#include "player/transport.h"
#include "remote/remoteclient.h"
#include "remote/udpserver.h"
#include "remoteprogram.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "windowfixture.h"

namespace {

struct Spread
{
    double p50 = -1;
    double p99 = -1;
    double max = -1;
    int count = 0;
};

// Takes the vector by value, so sorting leaves the caller's samples untouched; an empty set
// returns the -1 defaults with a count of zero, and printSpread prints them as they are.
Spread spread(std::vector<double> ms)
{
    Spread s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    s.count = int(ms.size());
    // For an even count this is the upper of the two middle values: with 4 samples it picks index
    // 2, the third smallest.
    s.p50 = ms[ms.size() / 2];
    // Integer division, clamped to the last element: 5000 samples give index 4950, while 50
    // samples give index 49, which is the maximum itself.
    s.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    s.max = ms.back();
    return s;
}

// Round trips of one command, one at a time; an unanswered one counts as the timeout.
Spread roundTrips(quint16 port, const QByteArray &command, int count)
{
    RemoteClient client(port);
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        // Restarted for each command, so each sample holds one request's round trip and nothing
        // else.
        clock.start();
        client.request(command, 2000);
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return spread(ms);
}

// The floor: a socket on its own thread that sends every datagram straight back.
class Echo
{
public:
    // run() sets m_port on the new thread after binding, and the constructor yields until it is
    // nonzero, so port() is ready once construction returns.
    Echo()
        : m_thread(QThread::create([this] { run(); }))
    {
        m_thread->start();
        while (!m_port)
            QThread::yieldCurrentThread();
    }
    ~Echo()
    {
        // run() checks m_stop at least every 50 ms, because that is the longest it blocks in
        // waitForReadyRead, so wait() returns soon after.
        m_stop = true;
        m_thread->wait();
    }
    quint16 port() const { return m_port; }

private:
    void run()
    {
        // The socket is made on the echo thread itself and used only through blocking calls, so
        // this thread needs no event loop.
        QUdpSocket socket;
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        m_port = socket.localPort();
        char buffer[2048];
        while (!m_stop) {
            // Datagrams already queued are read without waiting; otherwise it waits at most 50 ms
            // before looking at m_stop again.
            if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(50))
                continue;
            QHostAddress from;
            quint16 fromPort = 0;
            // A datagram longer than the buffer is cut to 2048 bytes. The random ones sent here
            // stay at or under 1100 bytes, so they come back whole.
            const qint64 read = socket.readDatagram(buffer, sizeof buffer, &from, &fromPort);
            // A negative result is a read error, and nothing is sent back for it.
            if (read >= 0)
                socket.writeDatagram(buffer, read, from, fromPort);
        }
    }

    std::unique_ptr<QThread> m_thread;
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_stop{false};
};

QByteArray randomDatagram(QRandomGenerator &random)
{
    static const char *const near[] = {"Play", "play ", " video", "Exit", "search", "changeth", "vide"};
    // Three kinds with equal odds: random bytes, one fixed search command with non-ASCII bytes, or
    // one of the strings close to a real command.
    switch (random.bounded(3)) {
    case 0: {
        // Length runs from 0 to 1100 inclusive, because bounded() excludes its bound; a zero
        // length is possible.
        QByteArray d(int(random.bounded(1101)), Qt::Uninitialized);
        for (char &c : d)
            c = char(random.bounded(256));
        // Sets one 0xFF byte in each non-empty datagram. 0xFF never occurs in valid UTF-8, so
        // every such datagram is malformed as text.
        if (!d.isEmpty())
            d[int(random.bounded(d.size()))] = char(0xFF);
        return d;
    }
    case 1:
        return QByteArray("search:\xd0\xba\xd0");
    default:
        return QByteArray(near[random.bounded(int(std::size(near)))]);
    }
}

// Sends count random datagrams with up to window of them unanswered; returns the replies that
// came and the time it took.
int flood(quint16 port, int count, double *ms)
{
    RemoteClient client(port);
    // A fixed seed makes every run send the same sequence of datagrams.
    QRandomGenerator random(100000);
    const int window = 64;
    int sent = 0;
    int answered = 0;
    QElapsedTimer clock;
    clock.start();
    while (answered < count) {
        // Keeps at most 64 sent but unanswered: it first sends 64, then one more for each reply,
        // until all count are out.
        while (sent < count && sent - answered < window) {
            client.send(randomDatagram(random));
            ++sent;
        }
        // A 2000 ms wait with no reply ends the run. answered then falls short of count, and the
        // measured time includes that wait.
        if (!client.receive(2000))
            break;
        ++answered;
    }
    *ms = clock.nsecsElapsed() / 1e6;
    return answered;
}

// A thousand commands sent without waiting; true when all came back in order.
bool burst(quint16 port, double *ms)
{
    QList<QByteArray> commands;
    for (int i = 0; i < 1000; ++i)
        commands << (i % 2 ? QByteArray("img") : QByteArray("video"));
    RemoteClient client(port);
    QElapsedTimer clock;
    clock.start();
    const QList<QByteArray> replies = client.sendAll(commands, 2000);
    *ms = clock.nsecsElapsed() / 1e6;
    if (replies.size() != 1000)
        return false;
    // Each reply must equal the first reply of the same parity, index 2 against 0 and index 3
    // against 1; replies to one command are taken to be identical.
    for (int i = 2; i < 1000; ++i) {
        if (replies.at(i) != replies.at(i % 2))
            return false;
    }
    // The two commands must also get different replies. Otherwise two identical answers would pass
    // the check above without showing that the commands alternated.
    return replies.at(0) != replies.at(1);
}

// A client on a thread of its own that times "video" round trips one after another; those that
// began and ended while measuring was on count.
class TimedClient
{
public:
    explicit TimedClient(quint16 port)
        : m_thread(QThread::create([this, port] { run(port); }))
    {
        // The thread starts at once and loops through round trips until finish().
        m_thread->start();
    }
    ~TimedClient() { finish(); }

    // Stops the client, running this thread's events so that its last command is answered.
    std::vector<double> finish()
    {
        // run() reads m_stop only between requests, so a request under way can still take up to
        // its 5000 ms.
        m_stop = true;
        // When the destructor calls this after an explicit finish(), the thread has already ended
        // and wait() returns at once.
        while (!m_thread->wait(10))
            QCoreApplication::processEvents();
        // m_samples is written only by the client thread; it is read here only after wait() has
        // shown that thread is done.
        return m_samples;
    }

    std::atomic<bool> measuring{false};

private:
    void run(quint16 port)
    {
        RemoteClient remote(port);
        QElapsedTimer clock;
        while (!m_stop) {
            // measuring is read before and after each request, and a trip counts only if both
            // reads are true, so trips that straddle the start or the stop are dropped.
            const bool was = measuring;
            clock.start();
            remote.request("video", 5000);
            const double ms = clock.nsecsElapsed() / 1e6;
            if (was && measuring)
                m_samples.push_back(ms);
        }
    }

    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::vector<double> m_samples;
};

// perKind each of videos, images, texts and quizzes: 5000 gives the 20,000 items.
FixtureCollection bigCollection(int perKind)
{
    FixtureCollection c;
    c.product = {QStringLiteral("BIG"),
                 QString::fromUtf8("Большое пособие"),
                 QString::fromUtf8("Серия"),
                 {},
                 {},
                 {},
                 {}};
    QVector<QByteArray> covers;
    // Eight covers with hues 0 to 315 in steps of 45, shared among the items: videos use i % 8 and
    // images (i + 3) % 8.
    for (int i = 0; i < 8; ++i)
        covers << picture(300, 200, "PNG", QColor::fromHsv(i * 45, 160, 200));
    for (int i = 0; i < perKind; ++i) {
        const QString n = QString::number(i);
        const QString title = QString::fromUtf8("Лесные растения и животные ") + n;
        c.videos.append({QStringLiteral("V") + n,
                         QStringLiteral("F1"),
                         title,
                         QStringLiteral("0:00:01"),
                         QStringLiteral("0:00:05"),
                         QStringLiteral("0:00:04"),
                         covers.at(i % 8),
                         {}});
        c.images.append({QStringLiteral("I") + n, title, covers.at((i + 3) % 8)});
        c.texts.append({QStringLiteral("T") + n, title, {}, {}});
        c.quizzes.append(
            {QStringLiteral("Q") + n, title, QString::fromUtf8("Да\nНет"), QString::fromUtf8("Да"), 0});
    }
    return c;
}

// Round trips of a cheap command while the window opens a 20,000-item collection.
Spread whileLoading(const MorphAnalyzer *analyser, double *loadMs)
{
    // app is declared after dir, so the program is destroyed before the temporary folder and its
    // databases are removed.
    QTemporaryDir dir;
    linkDataFiles(dir.path());
    QDir(dir.path()).mkdir(QStringLiteral("dbs"));
    writeCollection(dir.filePath(QStringLiteral("dbs/big.db")), bigCollection(5000));
    FixtureCollection small;
    small.product = {
        QStringLiteral("SMALL"), QString::fromUtf8("Малое"), QString::fromUtf8("Серия"), {}, {}, {}, {}};
    writeCollection(dir.filePath(QStringLiteral("dbs/small.db")), small);
    QSettings().clear();
    LoventaApp app(analyser, dir.path());
    // Two collections: start-up shows the series and opens neither.
    if (app.start({}) || !app.remoteServer())
        return {};
    const quint16 port = app.remoteServer()->port();

    TimedClient client(port);
    QElapsedTimer clock;
    clock.start();
    // 200 ms of events let the client get going; measuring is still false, so those trips are not
    // kept.
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents();

    QStandardItemModel *collections = app.ui()->model(Section::Collections);
    QModelIndex big;
    // If several rows match, the last one is kept; if none matches, big stays an invalid index.
    for (int row = 0; row < collections->rowCount(); ++row) {
        if (collections->item(row)->text().contains(QString::fromUtf8("Большое")))
            big = collections->index(row, 0);
    }
    QEventLoop opened;
    // Connected before loadProduct is called, so the loaded signal cannot be missed.
    QObject::connect(app.ui()->collections(), &CollectionBrowser::loaded, &opened, &QEventLoop::quit);
    client.measuring = true;
    clock.restart();
    // Measuring spans the load: it is switched on just before loadProduct and off once loaded has
    // ended the loop.
    app.ui()->loadProduct(big);
    opened.exec();
    *loadMs = clock.nsecsElapsed() / 1e6;
    client.measuring = false;
    return spread(client.finish());
}

// Round trips of a cheap command while the window plays a fragment of a 1080p H.264 film, from
// its first second on screen to a second before its out point. played says how far it got in
// that time, to show that the film really played meanwhile.
Spread whilePlaying(const MorphAnalyzer *analyser, double *playedS, double *wallS)
{
    QTemporaryDir dir;
    linkDataFiles(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("dbs/video"));
    FilmSpec spec;
    spec.size = QSize(1920, 1080);
    spec.fps = 25;
    // 24 s at 25 fps is 600 frames.
    spec.seconds = 24;
    spec.keyInterval = 250;
    std::fprintf(stderr, "making a 25 fps 1080p film of 24 s...\n");
    const QString made = makeTestFilm(dir.filePath(QStringLiteral("dbs/video/F1.mp4")), spec);
    if (!made.isEmpty()) {
        std::fprintf(stderr, "bench_remote: %s\n", qPrintable(made));
        return {};
    }
    FixtureCollection c;
    c.product = {
        QStringLiteral("FILM"), QString::fromUtf8("Фильм"), QString::fromUtf8("Серия"), {}, {}, {}, {}};
    // Film F1 runs 24 s, and the fragment V1 runs from 1 s to 23 s of it, 22 s long.
    c.films = {
        {QStringLiteral("F1"), QString::fromUtf8("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:24"), {}, {}}};
    c.videos = {{QStringLiteral("V1"),
                 QStringLiteral("F1"),
                 QString::fromUtf8("Лес целиком"),
                 QStringLiteral("0:00:01"),
                 QStringLiteral("0:00:23"),
                 QStringLiteral("0:00:22"),
                 {},
                 {}}};
    if (!writeCollection(dir.filePath(QStringLiteral("dbs/film.db")), c).isEmpty())
        return {};
    QSettings().clear();
    LoventaApp app(analyser, dir.path());
    if (app.start({}) || !waitUntilLoaded(app.ui()->collections()) || !app.remoteServer()) {
        std::fprintf(stderr, "bench_remote: the window with the film did not start\n");
        return {};
    }
    const quint16 port = app.remoteServer()->port();
    QMediaPlayer *player = app.ui()->player()->transport()->player();
    QListView *videos = app.ui()->library()->view(Section::Video);
    app.ui()->playItem(videos->model()->index(0, 0), videos);
    // 2000 ms is one second past the 1 s in point, the first second on screen that the function's
    // comment names.
    if (!bench::runUntil([player] { return player->position() >= 2000; }, 60000)) {
        std::fprintf(stderr, "bench_remote: the fragment did not play (state %d, position %lld ms)\n",
                     int(player->state()), player->position());
        return {};
    }

    // playedS is film time advanced since from and wallS is real time. When the two are close, the
    // film kept pace while commands were served.
    const qint64 from = player->position();
    QElapsedTimer wall;
    wall.start();
    TimedClient client(port);
    client.measuring = true;
    // Stops at 22,000 ms, a second before the 23 s out point, or sooner if the player leaves the
    // playing state.
    bench::runUntil(
        [player] { return player->position() >= 22000 || player->state() != QMediaPlayer::PlayingState; },
        60000);
    client.measuring = false;
    *playedS = (player->position() - from) / 1000.0;
    *wallS = wall.nsecsElapsed() / 1e9;
    return spread(client.finish());
}

void printSpread(const char *what, const Spread &s, const char *goal)
{
    // goal is appended after the figures; rows with no goal pass an empty string.
    std::printf("%s: p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d round trips%s\n", what, s.p50, s.p99,
                s.max, s.count, goal);
}

} // namespace

int main(int argc, char *argv[])
{
    // Must run before the QApplication is made, since it sets environment variables that the
    // platform and the back-end read.
    bench::headless();
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    // Every message box is answered Ok at once, so no dialog can block a run.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });

    {
        // The braces bound the echo's life: its destructor stops and joins its thread before the
        // real program is started.
        Echo echo;
        printSpread("raw loopback echo (the floor)", roundTrips(echo.port(), "video", 5000), "");
    }

    // The real program, its own settings store naming a collection of one fragment.
    QTemporaryDir programDir;
    // An empty result means success; anything else is the message printed.
    const QString prepared = RemoteProgram::prepare(programDir.path());
    if (!prepared.isEmpty()) {
        std::fprintf(stderr, "bench_remote: %s\n", qPrintable(prepared));
        return 1;
    }
    {
        RemoteProgram program(programDir.path());
        const quint16 port = program.start();
        if (!port) {
            std::fprintf(stderr, "bench_remote: the program did not start its remote control\n");
            return 1;
        }
        // These 200 trips are thrown away; they only warm up both ends.
        roundTrips(port, "video", 200); // warm-up
        printSpread("program idle, \"video\"", roundTrips(port, "video", 5000), " (goal: p99 at most 2 ms)");
        // No handler runs: what the two thread hops alone cost.
        printSpread("program idle, an unknown command", roundTrips(port, "Video", 5000), "");

        double floodMs = 0;
        // The flood goes to the same process that just answered the idle rounds.
        const int answered = flood(port, 100000, &floodMs);
        RemoteClient client(port);
        // has_value() tells whether any reply came, which is what "alive" reports.
        const bool alive = client.request("img", 2000).has_value();
        std::printf("100000 random datagrams, 64 in flight: %d answered in %.0f ms (%.0f per second); "
                    "server %s afterwards (goal: all answered, alive)\n",
                    answered, floodMs, answered / (floodMs / 1000), alive ? "alive" : "DEAD");

        double burstMs = 0;
        const bool inOrder = burst(port, &burstMs);
        std::printf("burst of 1000 commands sent without waiting: %s, last reply after %.1f ms "
                    "(goal: all answered, in order)\n",
                    inOrder ? "all answered in order" : "NOT all answered in order", burstMs);

        // A second client keeps sending "video" during the exit. The loop waits for its first
        // reply, so it is known to be sending before the clock starts.
        BusyClient busy(port, "video");
        busy.start();
        while (busy.replies() == 0)
            QThread::yieldCurrentThread();
        QElapsedTimer clock;
        clock.start();
        // The time runs from sending "exit" until the process is gone; the reply to "exit" is not
        // checked.
        client.request("exit", 2000);
        // Waits up to 10 s; if the process has not finished by then, ended is false and the line
        // says so.
        const bool ended = program.process().waitForFinished(10000);
        std::printf("\"exit\" to the process gone, a client sending meanwhile: %.0f ms%s, exit code %d "
                    "(goal: at most 1000 ms)\n",
                    clock.nsecsElapsed() / 1e6, ended ? "" : " (DID NOT END)", program.process().exitCode());
    }

    QString error;
    // Declared before both window scenarios, so it outlives every LoventaApp that is given its raw
    // pointer.
    const std::unique_ptr<MorphAnalyzer> analyser =
        MorphAnalyzer::open(QCoreApplication::applicationDirPath() + QStringLiteral("/dicts"), &error);
    double loadMs = 0;
    const Spread loading = whileLoading(analyser.get(), &loadMs);
    printSpread("while a 20,000-item collection loads, \"video\"", loading, " (goal: p99 at most 100 ms)");
    std::printf("  (the collection took %.0f ms to load)\n", loadMs);

    double playedS = 0;
    double wallS = 0;
    const Spread playing = whilePlaying(analyser.get(), &playedS, &wallS);
    printSpread("while a 1080p fragment plays, \"video\"", playing, " (goal: p99 at most 20 ms)");
    std::printf("  (the fragment played %.1f s of film in %.1f s meanwhile)\n", playedS, wallS);
    return 0;
}
