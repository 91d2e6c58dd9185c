#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "busyclient.h"
#include "collectionfixture.h"
#include "common/messageseam.h"
#include "offthread.h"
#include "remote/remoteclient.h"
#include "remote/udpserver.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "windowfixture.h"

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);

FixtureCollection nature()
{
    FixtureCollection c;
    c.product = {QStringLiteral("U1"),
                 QString::fromUtf8("Природа"),
                 QString::fromUtf8("Окружающий мир"),
                 {},
                 {},
                 {},
                 {}};
    c.films = {
        {QStringLiteral("F1"), QString::fromUtf8("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:09"), {}, {}}};
    c.videos = {{QStringLiteral("V1"),
                 QStringLiteral("F1"),
                 QString::fromUtf8("Кошка и собака"),
                 QStringLiteral("0:00:00"),
                 QStringLiteral("0:00:04"),
                 QStringLiteral("0:00:04"),
                 {},
                 {}},
                {QStringLiteral("V2"),
                 QStringLiteral("F1"),
                 QString::fromUtf8("Белка"),
                 QStringLiteral("0:00:04"),
                 QStringLiteral("0:00:09"),
                 QStringLiteral("0:00:05"),
                 {},
                 {}}};
    c.images = {{QStringLiteral("I1"), QString::fromUtf8("Берёза"), {}}};
    c.texts = {{QStringLiteral("T1"), QString::fromUtf8("Глава 1"), {}, {}}};
    c.quizzes = {{QStringLiteral("Q1"), QString::fromUtf8("Кто живёт в лесу?"),
                  QString::fromUtf8("Лиса\nКит"), QString::fromUtf8("Лиса"), 0}};
    return c;
}

// Every command the protocol knows, those still to come among them.
const char *const allCommands[] = {
    "play",       "stop",    "next",      "prev",  "mute",   "player",  "media",   "scene",    "video",
    "audio",      "img",     "film",      "title", "quiz",   "mHtml",   "DBList",  "series",   "showAnsw",
    "playerCtrl", "playScn", "checkQuiz", "fs",    "zoomIn", "zoomOut", "zoomRst", "changeTh", "exit"};

// Ends the run with a message instead of hanging it when the program does not end.
class Watchdog
{
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_disarmed; })) {
                std::fprintf(stderr, "the program did not end within %d s\n", seconds);
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_disarmed = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_disarmed = false;
    std::thread m_thread;
};

} // namespace

// The remote control of the real window: the command table, what is no command, and the ways the
// program ends while commands keep coming.
class TestRemoteWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commands_data();
    void commands();
    void noCommand_data();
    void noCommand();
    void randomDatagrams();
    void burstIsAnsweredInOrder();
    void modalWindowDoesNotHoldCommands();
    void exitRepliesThenEndsTheLoop();
    void endsWhileAClientSends_data();
    void endsWhileAClientSends();
    void portTakenStartsWithoutServer();
    void noCollectionBindsNoPort();

private:
    bool start();
    quint16 port() const { return m_app->remoteServer()->port(); }
    std::optional<QByteArray> ask(const QByteArray &datagram);
    // What the commands can change, to tell that a datagram changed nothing.
    QVariantList state() const;
    template <typename T> T *child(const char *name) const
    {
        return m_app->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }

    QTemporaryDir *m_dir = nullptr;
    LoventaApp *m_app = nullptr;
    QUdpSocket *m_client = nullptr;
};

void TestRemoteWindow::initTestCase()
{
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    qputenv("LOVENTA_REMOTE_PORT", "0");
}

void TestRemoteWindow::init()
{
    QSettings().clear();
    QSettings().sync();
    m_dir = new QTemporaryDir;
    QVERIFY(linkDataFiles(m_dir->path()));
    QDir(m_dir->path()).mkdir(QStringLiteral("dbs"));
    QCOMPARE(writeCollection(m_dir->filePath(QStringLiteral("dbs/one.db")), nature()), QString());
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    m_client = new QUdpSocket;
    QVERIFY(m_client->bind(loopback, 0));
    QVERIFY(start());
}

void TestRemoteWindow::cleanup()
{
    delete m_client;
    m_client = nullptr;
    delete m_app;
    m_app = nullptr;
    delete m_dir;
    MessageSeam::setAnswerer({});
    qputenv("LOVENTA_REMOTE_PORT", "0");
}

bool TestRemoteWindow::start()
{
    delete m_app;
    m_app = new LoventaApp(nullptr, m_dir->path());
    return !m_app->start({}).has_value() && waitUntilLoaded(m_app->ui()->collections());
}

std::optional<QByteArray> TestRemoteWindow::ask(const QByteArray &datagram)
{
    m_client->writeDatagram(datagram, loopback, port());
    if (!m_client->hasPendingDatagrams()) {
        QSignalSpy arrived(m_client, &QUdpSocket::readyRead);
        if (!arrived.wait(10000))
            return std::nullopt;
    }
    return m_client->receiveDatagram().data();
}

QVariantList TestRemoteWindow::state() const
{
    return {m_app->ui()->themIsDark,
            m_app->ui()->getCurMediaIdx(),
            child<QLineEdit>("lineEdit")->text(),
            child<QLabel>("labItmCount")->text(),
            child<QDockWidget>("playerDockWidget")->isVisible(),
            child<QDockWidget>("mediaDockWidget")->isVisible(),
            child<QDockWidget>("scenseDockWidget")->isVisible(),
            child<QAbstractButton>("btnPlayerCtrlVis")->isChecked()};
}

void TestRemoteWindow::commands_data()
{
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    // Commands and replies as UTF-8.
    auto row = [](const char *name, std::initializer_list<const char *> sent, const QString &reply,
                  const char *object, const char *property, const QVariant &value) {
        QStringList commands;
        for (const char *command : sent)
            commands << QString::fromUtf8(command);
        QTest::newRow(name) << commands << reply << QString::fromLatin1(object) << QByteArray(property)
                            << value;
    };
    const QString t = QStringLiteral("True");
    const QString f = QStringLiteral("False");
    row("player hides the shown player pane", {"player"}, f, "playerDockWidget", "visible", false);
    row("player again shows it", {"player", "player"}, t, "playerDockWidget", "visible", true);
    row("media hides the library pane", {"media"}, f, "mediaDockWidget", "visible", false);
    row("media again shows it", {"media", "media"}, t, "mediaDockWidget", "visible", true);
    row("scene hides the scenario pane", {"scene"}, f, "scenseDockWidget", "visible", false);
    row("scene again shows it", {"scene", "scene"}, t, "scenseDockWidget", "visible", true);

    const struct
    {
        const char *command;
        const char *reply;
    } sections[] = {{"video", "2/2: Видеофрагменты"}, {"audio", "0/0: Звуковые фрагменты"},
                    {"img", "1/1: Изображения"},      {"film", "1: Фильмы"},
                    {"title", "1/1: Титры"},          {"quiz", "1/1: Вопросы"},
                    {"mHtml", "0/0: HTML"},           {"DBList", "0/1: Выпуски"},
                    {"series", "1/1: Серии"}};
    for (int i = 0; i < 9; ++i)
        row(sections[i].command, {sections[i].command}, QString::fromUtf8(sections[i].reply),
            "mediaStackedWidget", "currentIndex", i);
    row("a section that is current already", {"film", "video", "video"},
        QString::fromUtf8("2/2: Видеофрагменты"), "mediaStackedWidget", "currentIndex", 0);

    row("playerCtrl hides the player controls", {"playerCtrl"}, f, "btnPlayerCtrlVis", "checked", false);
    row("playerCtrl again shows them", {"playerCtrl", "playerCtrl"}, t, "btnPlayerCtrlVis", "checked", true);
    // Hiding the pane disables the toggle, so the click changes nothing.
    row("playerCtrl while the player pane is hidden", {"player", "playerCtrl"}, f, "btnPlayerCtrlVis",
        "checked", false);

    // From the dark theme of the first start.
    row("changeTh to the light theme", {"changeTh"}, QStringLiteral("dark"), "action_20", "checked", true);
    row("changeTh back to the dark theme", {"changeTh", "changeTh"}, QStringLiteral("light"), "action_20",
        "checked", false);

    const QString done = QStringLiteral("Done");
    row("search puts the rest into the field", {"search:Кошка и"}, done, "lineEdit", "text",
        QString::fromUtf8("Кошка и"));
    row("search filters the lists", {"search:кошка"}, done, "labItmCount", "text", QStringLiteral("1/2"));
    row("search: alone clears the search", {"search:кошка", "search:"}, done, "labItmCount", "text",
        QStringLiteral("2/2"));
    QTest::newRow("search of exactly 1024 bytes")
        << QStringList{QStringLiteral("search:") + QString(1017, QLatin1Char('a'))} << done
        << QStringLiteral("lineEdit") << QByteArray("text") << QVariant(QString(1017, QLatin1Char('a')));
}

void TestRemoteWindow::commands()
{
    QFETCH(QStringList, sent);
    QFETCH(QString, reply);
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    std::optional<QByteArray> last;
    for (const QString &command : qAsConst(sent)) {
        last = ask(command.toUtf8());
        QVERIFY2(last, qPrintable(QStringLiteral("no reply to ") + command));
    }
    QCOMPARE(QString::fromUtf8(*last), reply);
    QObject *changed = m_app->mainWindow()->findChild<QObject *>(object);
    QVERIFY(changed);
    QCOMPARE(changed->property(property.constData()), value);
}

void TestRemoteWindow::noCommand_data()
{
    QTest::addColumn<QByteArray>("datagram");

    QTest::newRow("capitalised") << QByteArray("Play");
    QTest::newRow("capitalised section") << QByteArray("Video");
    QTest::newRow("trailing blank") << QByteArray("play ");
    QTest::newRow("leading blank") << QByteArray(" video");
    QTest::newRow("line break") << QByteArray("changeTh\n");
    QTest::newRow("trailing NUL") << QByteArray("exit\0", 5);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("search without its colon") << QByteArray("search");
    QTest::newRow("capitalised search") << QByteArray("Search:кошка");
    QTest::newRow("a command still to come") << QByteArray("next");
    QTest::newRow("oversized search") << QByteArray("search:") + QByteArray(1018, 'a');
    QTest::newRow("oversized exit") << QByteArray("exit") + QByteArray(1100, ' ');
    QTest::newRow("not UTF-8") << QByteArray("search:\xea\xee\xf8\xea\xe0");
    QTest::newRow("search cut inside a letter") << QByteArray("search:\xd0\xba\xd0");
    QTest::newRow("overlong letters") << QByteArray("\xc1\xb6\xc1\xa9\xc1\xa4\xc1\xa5\xc1\xaf");
    QTest::newRow("byte-order mark first") << QByteArray("\xef\xbb\xbf"
                                                         "changeTh");
}

void TestRemoteWindow::noCommand()
{
    QFETCH(QByteArray, datagram);
    const QVariantList before = state();
    QCOMPARE(ask(datagram), std::optional<QByteArray>(QByteArray()));
    QCOMPARE(state(), before);
    QCOMPARE(ask("video"), std::optional<QByteArray>(QString::fromUtf8("2/2: Видеофрагменты").toUtf8()));
}

void TestRemoteWindow::randomDatagrams()
{
    QSet<QByteArray> known;
    for (const char *command : allCommands)
        known << QByteArray(command);
    QRandomGenerator random(20240607);
    auto nearMiss = [&]() -> QByteArray {
        for (;;) {
            QByteArray d = allCommands[random.bounded(int(std::size(allCommands)))];
            const int at = random.bounded(d.size());
            switch (random.bounded(6)) {
            case 0:
                d[at] = QChar::fromLatin1(d[at]).isUpper() ? char(QChar::toLower(uint(d[at])))
                                                           : char(QChar::toUpper(uint(d[at])));
                break;
            case 1:
                d.remove(at, 1);
                break;
            case 2:
                d.insert(at, d.at(at));
                break;
            case 3:
                d.append(" \t\n\r\0"[random.bounded(5)]);
                break;
            case 4:
                d.prepend(' ');
                break;
            default:
                d = QByteArray("Search:") + d;
            }
            if (!known.contains(d) && !d.startsWith("search:"))
                return d;
        }
    };
    auto truncatedUtf8 = [&]() -> QByteArray {
        QByteArray d = QString::fromUtf8(random.bounded(2) ? "search:кошка" : "search:ёж🦔").toUtf8();
        // Cut after the lead byte of the last letter.
        int lead = d.size() - 1;
        while ((uchar(d.at(lead)) & 0xC0) == 0x80)
            --lead;
        return d.left(lead + 1 + random.bounded(int(d.size() - lead - 1)));
    };
    auto randomBytes = [&]() -> QByteArray {
        QByteArray d(random.bounded(1101), Qt::Uninitialized);
        for (char &c : d)
            c = char(random.bounded(256));
        // A byte that never occurs in UTF-8 makes sure no random text turns into a command.
        if (!d.isEmpty())
            d[random.bounded(d.size())] = char(0xFF);
        return d;
    };
    auto oversized = [&]() -> QByteArray {
        return QByteArray("search:") + QByteArray(1018 + random.bounded(80), 'a');
    };

    const QVariantList before = state();
    for (int i = 0; i < 3000; ++i) {
        QByteArray datagram;
        switch (i % 4) {
        case 0:
            datagram = randomBytes();
            break;
        case 1:
            datagram = truncatedUtf8();
            break;
        case 2:
            datagram = nearMiss();
            break;
        default:
            datagram = oversized();
        }
        const std::optional<QByteArray> reply = ask(datagram);
        QVERIFY2(reply, qPrintable(QStringLiteral("no reply to datagram %1: ").arg(i) +
                                   QString::fromLatin1(datagram.toHex().left(80))));
        QVERIFY2(reply->isEmpty(), datagram.toHex().left(80).constData());
    }
    QCOMPARE(state(), before);
    QCOMPARE(ask("img"), std::optional<QByteArray>(QString::fromUtf8("1/1: Изображения").toUtf8()));
}

void TestRemoteWindow::burstIsAnsweredInOrder()
{
    const QList<QByteArray> commands{"video", "img", "film", "quiz", "Play"};
    const QList<QByteArray> expected{
        QString::fromUtf8("2/2: Видеофрагменты").toUtf8(), QString::fromUtf8("1/1: Изображения").toUtf8(),
        QString::fromUtf8("1: Фильмы").toUtf8(), QString::fromUtf8("1/1: Вопросы").toUtf8(), QByteArray()};
    QList<QByteArray> sent;
    for (int i = 0; i < 1000; ++i)
        sent << commands.at(i % commands.size());
    QList<QByteArray> replies;
    const quint16 serverPort = port();
    QVERIFY(offThread([&] { replies = RemoteClient(serverPort).sendAll(sent, 10000); }));
    QCOMPARE(replies.size(), 1000);
    for (int i = 0; i < replies.size(); ++i)
        QCOMPARE(replies.at(i), expected.at(i % expected.size()));
}

void TestRemoteWindow::modalWindowDoesNotHoldCommands()
{
    // The about window runs modally, as the presenter opened it; the remote goes on meanwhile.
    MessageSeam::setDialogAnswerer({});
    QByteArray reply;
    bool closedByTimeout = false;
    connect(m_client, &QUdpSocket::readyRead, this, [&] {
        reply = m_client->receiveDatagram().data();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTimer::singleShot(0, m_client, [&] { m_client->writeDatagram("film", loopback, port()); });
    QTimer::singleShot(10000, this, [&] {
        closedByTimeout = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    child<QAction>("action_16")->trigger();
    QVERIFY(!closedByTimeout);
    QCOMPARE(QString::fromUtf8(reply), QString::fromUtf8("1: Фильмы"));
}

void TestRemoteWindow::exitRepliesThenEndsTheLoop()
{
    const quint16 serverPort = port();
    const QVariantList before = state();
    // Both on their way before the loop runs: the second comes after "exit" and must not run.
    m_client->writeDatagram("exit", loopback, serverPort);
    m_client->writeDatagram("changeTh", loopback, serverPort);
    Watchdog watchdog(60);
    QCOMPARE(m_app->exec(), 0);
    QVERIFY(m_client->hasPendingDatagrams() || m_client->waitForReadyRead(10000));
    QCOMPARE(m_client->receiveDatagram().data(), QByteArray("server is down ok"));
    QCOMPARE(state(), before);
    QVERIFY(!m_client->hasPendingDatagrams());
    QUdpSocket probe;
    QVERIFY(probe.bind(loopback, serverPort, QUdpSocket::DontShareAddress));
}

void TestRemoteWindow::endsWhileAClientSends_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("exit command") << QStringLiteral("exit");
    QTest::newRow("quit action") << QStringLiteral("quit action");
    QTest::newRow("last window closed") << QStringLiteral("window closed");
}

void TestRemoteWindow::endsWhileAClientSends()
{
    QFETCH(QString, how);
    const quint16 serverPort = port();
    BusyClient client(serverPort, "video");
    connect(&client, &BusyClient::answered, this, [&] {
        if (how == QLatin1String("exit"))
            m_client->writeDatagram("exit", loopback, serverPort);
        else if (how == QLatin1String("quit action"))
            child<QAction>("closeAppAction")->trigger();
        else
            m_app->mainWindow()->close();
    });
    client.start();
    {
        Watchdog watchdog(60);
        QCOMPARE(m_app->exec(), 0);
    }
    QVERIFY(client.replies() > 0);
    // Nothing answers any more: the port is free.
    QUdpSocket probe;
    QVERIFY(probe.bind(loopback, serverPort, QUdpSocket::DontShareAddress));
}

void TestRemoteWindow::portTakenStartsWithoutServer()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(loopback, 0));
    qputenv("LOVENTA_REMOTE_PORT", QByteArray::number(holder.localPort()));
    QVERIFY(start());
    QVERIFY(!m_app->remoteServer());
    QCOMPARE(m_app->mainWindow()->windowTitle(), QString::fromUtf8("Ловента (версия 4.8): Природа"));
}

void TestRemoteWindow::noCollectionBindsNoPort()
{
    quint16 free = 0;
    {
        QUdpSocket picker;
        QVERIFY(picker.bind(loopback, 0));
        free = picker.localPort();
    }
    qputenv("LOVENTA_REMOTE_PORT", QByteArray::number(free));
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("dbs/one.db"))));
    QSettings().clear();
    delete m_app;
    m_app = new LoventaApp(nullptr, m_dir->path());
    QCOMPARE(m_app->start({}), std::optional<int>(0));
    QVERIFY(!m_app->remoteServer());
    QUdpSocket probe;
    QVERIFY(probe.bind(loopback, free, QUdpSocket::DontShareAddress));
}

QTEST_MAIN(TestRemoteWindow)
#include "tst_remotewindow.moc"
