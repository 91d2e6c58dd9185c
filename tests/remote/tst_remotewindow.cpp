/*
 * Drives a LoventaApp built in this process through UDP datagrams from a loopback socket, checking
 * each command's reply text and the window state it changes. init makes a fresh temporary folder
 * with one fixture collection and its film, starts the app on a free port through
 * LOVENTA_REMOTE_PORT=0 and fills a six-slot lesson with the cursor on its opening card. ask sends
 * one datagram and takes the next one that comes back, while observe and state read widgets by
 * object name or player and scenario values, so a test can compare before and after. Tests that
 * end the program run exec under a Watchdog, then bind the server's port to show it was released.
 * cleanup deletes the client, the app and the folder and resets the message answerer and the port
 * variable.
 */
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
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "busyclient.h"
#include "collectionfixture.h"
#include "common/appcontext.h"
#include "common/messageseam.h"
#include "library/sections.h"
#include "mediafixture.h"
#include "offthread.h"
#include "player/imagezoomview.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/playerscreens.h"
#include "player/transport.h"
#include "quiz/quizpage.h"
#include "remote/remoteclient.h"
#include "remote/udpserver.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "testmain.h"
#include "windowfixture.h"

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);

// Two videos cut film F1 at four seconds, which is why the video section reports "2/2"; there is
// also one picture, one text and one question.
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
    // The picture is what lets zoomIn change the zoom once the lesson reaches slot 2.
    c.images = {{QStringLiteral("I1"), QString::fromUtf8("Берёза"), picture(400, 300)}};
    c.texts = {{QStringLiteral("T1"), QString::fromUtf8("Глава 1"), {}, {}}};
    // The question has two answers, "Лиса" and "Кит", and the first is correct;
    // quizTogglesWithPanelsHiddenByF5 counts both rows.
    c.quizzes = {{QStringLiteral("Q1"), QString::fromUtf8("Кто живёт в лесу?"),
                  QString::fromUtf8("Лиса\nКит"), QString::fromUtf8("Лиса"), 0}};
    return c;
}

// The lesson every test starts with: an opening card (current, not yet presented), a collection
// fragment, a picture and a question, a film of the teacher's own and a closing card.
const char *const lesson[] = {"Урок", "Кошка и собака", "Берёза", "Кто живёт в лесу?", "clip", "Конец"};
// Six slots, so the closing card is row 5.
constexpr int lastSlot = int(std::size(lesson)) - 1;

// Every command the protocol knows.
const char *const allCommands[] = {
    "play",       "stop",    "next",      "prev",  "mute",   "player",  "media",   "scene",    "video",
    "audio",      "img",     "film",      "title", "quiz",   "mHtml",   "DBList",  "series",   "showAnsw",
    "playerCtrl", "playScn", "checkQuiz", "fs",    "zoomIn", "zoomOut", "zoomRst", "changeTh", "exit"};

// Ends the run with a message instead of hanging it when the program does not end.
class Watchdog
{
public:
    // The thread waits on the condition variable with a predicate, so a disarm that happens before
    // the wait starts is still seen. If the time runs out first, it prints the message and aborts
    // the whole run.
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
    // The flag is set under the mutex before notifying, so the waiting thread cannot miss it; join
    // then waits for that thread to leave.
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
    // Declared last because members are built in declaration order: the thread must start only
    // after the mutex, condition variable and flag exist.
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
    void stepsWithoutASlot_data();
    void stepsWithoutASlot();
    void quizTogglesWithPanelsHiddenByF5();
    void missingFileBoxDoesNotHoldCommands();
    void lessonByDatagramsAlone();
    void burstIsAnsweredInOrder();
    void modalWindowDoesNotHoldCommands();
    void exitRepliesThenEndsTheLoop();
    void endsWhileAClientSends_data();
    void endsWhileAClientSends();
    void portTakenStartsWithoutServer();
    void listensOnTheContextsPort();
    void noCollectionBindsNoPort();

private:
    // Replaces any app already made. An empty optional from start means the app goes on running;
    // the collection list must then finish loading.
    bool start();
    // The lesson's slots, made as the presenter makes them: library records dragged in, a typed
    // title and a file of their own.
    void fillScenario();
    // Dereferences the server, so call it only while the app has one.
    quint16 port() const { return m_app->remoteServer()->port(); }
    // Returns the first datagram that comes back, or an empty optional when none arrives within 10
    // s. An empty reply is an empty array, not an empty optional.
    std::optional<QByteArray> ask(const QByteArray &datagram);
    // What the commands can change, to tell that a datagram changed nothing.
    QVariantList state() const;
    // A property of a form object, or one of the player's and the scenario's states by name.
    QVariant observe(const QString &object, const QByteArray &property) const;
    // Turns a missing reply into "(no reply)" so a comparison failure shows it plainly.
    QString reply(const QByteArray &datagram);
    template <typename T> T *child(const char *name) const
    {
        return m_app->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }

    // Made in initTestCase and kept for the whole run, so the two media files are encoded only
    // once.
    QTemporaryDir m_media;
    // A new folder per test, so one test's collection or changes never reach the next; deleted in
    // cleanup.
    QTemporaryDir *m_dir = nullptr;
    LoventaApp *m_app = nullptr;
    // Bound to a free loopback port so replies come back to it; recreated for each test.
    QUdpSocket *m_client = nullptr;
};

void TestRemoteWindow::initTestCase()
{
    // Default-constructed QSettings use these names, so clear and sync in init reach the same
    // store the app reads.
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    // Zero asks for any free port, so parallel runs do not collide.
    qputenv("LOVENTA_REMOTE_PORT", "0");
    // Long enough that a fragment still plays while a row's commands arrive on a busy machine.
    QCOMPARE(makeMedia(m_media.filePath(QStringLiteral("film.mp4")), 12), QString());
    QCOMPARE(makeMedia(m_media.filePath(QStringLiteral("clip.mp4")), 2.5), QString());
}

void TestRemoteWindow::init()
{
    // A cleared store makes every test start as a first start, which is where the dark theme of
    // the changeTh rows comes from.
    QSettings().clear();
    QSettings().sync();
    m_dir = new QTemporaryDir;
    QVERIFY(linkDataFiles(m_dir->path()));
    QDir(m_dir->path()).mkdir(QStringLiteral("dbs"));
    // The collection file sits in dbs, with the film for record F1 copied beside it as
    // dbs/video/F1.mp4.
    QCOMPARE(writeCollection(m_dir->filePath(QStringLiteral("dbs/one.db")), nature()), QString());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("dbs/video")));
    QVERIFY(QFile::copy(m_media.filePath(QStringLiteral("film.mp4")),
                        m_dir->filePath(QStringLiteral("dbs/video/F1.mp4"))));
    // The lesson filled in below is never saved: ending or replacing it drops it on purpose.
    MessageSeam::setAnswerer([](const MessageRequest &request) {
        // Boxes that offer Discard get it, so unsaved lessons are dropped; any other box is
        // answered Ok.
        return request.buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard : QMessageBox::Ok;
    });
    m_client = new QUdpSocket;
    QVERIFY(m_client->bind(loopback, 0));
    QVERIFY(start());
    fillScenario();
}

void TestRemoteWindow::cleanup()
{
    // The client goes first, then the app, so no datagram is sent to a server already deleted.
    delete m_client;
    m_client = nullptr;
    delete m_app;
    m_app = nullptr;
    delete m_dir;
    MessageSeam::setAnswerer({});
    // Undoes the ports that portTakenStartsWithoutServer and noCollectionBindsNoPort put into the
    // environment.
    qputenv("LOVENTA_REMOTE_PORT", "0");
}

bool TestRemoteWindow::start()
{
    delete m_app;
    m_app = new LoventaApp(nullptr, m_dir->path());
    // True only when the app keeps running and the collection list has loaded.
    return !m_app->start({}).has_value() && waitUntilLoaded(m_app->ui()->collections());
}

void TestRemoteWindow::fillScenario()
{
    // Finds the row with exactly this text in one library section and turns its drag data into
    // scenario records. It yields nullptr unless exactly one record comes out, which the check
    // below the slots catches.
    auto dragged = [this](int section, const char *text) {
        QStandardItemModel *library = m_app->ui()->model(section);
        const QModelIndexList found = library->match(library->index(0, 0), Qt::DisplayRole,
                                                     QString::fromUtf8(text), 1, Qt::MatchExactly);
        std::unique_ptr<QMimeData> data(library->mimeData(found));
        std::vector<std::unique_ptr<QStandardItem>> records = ScnsModelClass::records(data.get());
        return records.size() == 1 ? std::move(records.front()) : nullptr;
    };
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    // The second argument names the title slot; the closing card uses its own.
    slots_.push_back(SlotBuilder::titleSlot(QString::fromUtf8(lesson[0]), QStringLiteral("t1")));
    slots_.push_back(dragged(Section::Video, lesson[1]));
    slots_.push_back(dragged(Section::Images, lesson[2]));
    slots_.push_back(dragged(Section::Questions, lesson[3]));
    slots_.push_back(SlotBuilder::fileSlot(m_media.filePath(QStringLiteral("clip.mp4")), 1));
    // The clip file lasts 2.5 s, and its slot is given 0:00:02.
    SlotBuilder::setDuration(slots_.back().get(), QStringLiteral("0:00:02"));
    slots_.push_back(SlotBuilder::titleSlot(QString::fromUtf8(lesson[lastSlot]), QStringLiteral("t2")));
    for (const auto &made : slots_)
        QVERIFY(made);
    ScnsEditor *editor = m_app->ui()->scenario()->editor();
    {
        // The insertion happens inside the editor's operation, which ends when this block closes
        // and before the model is read back.
        auto operation = editor->begin();
        QVERIFY(operation);
        editor->insertSlots(0, std::move(slots_), QStringLiteral("lesson"));
    }
    QStringList texts;
    for (int row = 0; row < m_app->ui()->scenario()->model()->rowCount(); ++row)
        texts << m_app->ui()->scenario()->model()->item(row)->text();
    // The model must hold exactly the six slots, each with the text from the lesson array.
    QCOMPARE(texts.size(), int(std::size(lesson)));
    for (int row = 0; row <= lastSlot; ++row)
        QCOMPARE(texts.at(row), QString::fromUtf8(lesson[row]));
    // The presenter has put the cursor on the opening card.
    m_app->ui()->scenario()->view()->setCurrentIndex(m_app->ui()->scenario()->model()->index(0, 0));
}

std::optional<QByteArray> TestRemoteWindow::ask(const QByteArray &datagram)
{
    m_client->writeDatagram(datagram, loopback, port());
    // A reply may already be waiting, and its readyRead would then be gone before the spy exists;
    // checking first avoids waiting for a signal that already fired.
    if (!m_client->hasPendingDatagrams()) {
        QSignalSpy arrived(m_client, &QUdpSocket::readyRead);
        if (!arrived.wait(10000))
            return std::nullopt;
    }
    return m_client->receiveDatagram().data();
}

QString TestRemoteWindow::reply(const QByteArray &datagram)
{
    const std::optional<QByteArray> answer = ask(datagram);
    // Replies are read as UTF-8 for comparison with the expected Russian texts.
    return answer ? QString::fromUtf8(*answer) : QStringLiteral("(no reply)");
}

// Reads the pseudo-names first, which stand for player, scenario and quiz values; anything else is
// looked up as a child object by name.
QVariant TestRemoteWindow::observe(const QString &object, const QByteArray &property) const
{
    MainUi *ui = m_app->ui();
    PlayerController *player = ui->player();
    if (object == QLatin1String("player state"))
        return int(player->transport()->player()->state());
    if (object == QLatin1String("muted"))
        return player->transport()->player()->isMuted();
    if (object == QLatin1String("zoom steps"))
        return player->pages()->imgsView->zoomSteps();
    if (object == QLatin1String("current slot"))
        return ui->scenario()->view()->currentIndex().row();
    if (object == QLatin1String("from scenario"))
        return ui->isScnsPl();
    if (object == QLatin1String("pane full screen"))
        return player->screens()->isPlayerFullScreen();
    if (object == QLatin1String("check mode"))
        return player->quiz()->checking();
    QObject *changed = m_app->mainWindow()->findChild<QObject *>(object);
    // A missing object gives "no " plus its name, so a comparison fails with a readable value
    // instead of an invalid variant.
    return changed ? changed->property(property.constData()) : QVariant(QStringLiteral("no ") + object);
}

QVariantList TestRemoteWindow::state() const
{
    // 17 values from theme, section, search field, item count, panes, toggles, player, zoom,
    // cursor, full screen and black screen; equal lists before and after mean the datagrams
    // changed none of these.
    return {m_app->ui()->lightTheme(),
            m_app->ui()->getCurMediaIdx(),
            child<QLineEdit>("lineEdit")->text(),
            child<QLabel>("labItmCount")->text(),
            child<QDockWidget>("playerDockWidget")->isVisible(),
            child<QDockWidget>("mediaDockWidget")->isVisible(),
            child<QDockWidget>("scenseDockWidget")->isVisible(),
            child<QAbstractButton>("btnPlayerCtrlVis")->isChecked(),
            child<QAbstractButton>("tbPlayScns")->isChecked(),
            child<QAbstractButton>("tbShowQuiz")->isChecked(),
            child<QAbstractButton>("tbCheckQuiz")->isChecked(),
            observe(QStringLiteral("player state"), {}),
            observe(QStringLiteral("muted"), {}),
            observe(QStringLiteral("zoom steps"), {}),
            observe(QStringLiteral("current slot"), {}),
            observe(QStringLiteral("pane full screen"), {}),
            m_app->ui()->player()->isBlack()};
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
    // The stacked widget's page index equals the command's place in this array, from video at 0 to
    // series at 8.
    for (int i = 0; i < 9; ++i)
        row(sections[i].command, {sections[i].command}, QString::fromUtf8(sections[i].reply),
            "mediaStackedWidget", "currentIndex", i);
    // "film" first moves away from video, so the second "video" is sent while video is already
    // current; it still replies and stays on page 0.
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
    // "search:" is 7 bytes, so 1017 letters make exactly 1024 bytes, all of which are read.
    QTest::newRow("search of exactly 1024 bytes")
        << QStringList{QStringLiteral("search:") + QString(1017, QLatin1Char('a'))} << done
        << QStringLiteral("lineEdit") << QByteArray("text") << QVariant(QString(1017, QLatin1Char('a')));
    // A longer datagram is read as far as its first 1024 bytes.
    QTest::newRow("search of 2000 bytes")
        << QStringList{QStringLiteral("search:") + QString(1993, QLatin1Char('b'))} << done
        << QStringLiteral("lineEdit") << QByteArray("text") << QVariant(QString(1017, QLatin1Char('b')));

    // The player, from the lesson's opening card: one "next" starts the fragment, two show the
    // picture, three the question, four the teacher's film.
    const QVariant playing = int(QMediaPlayer::PlayingState);
    const QVariant paused = int(QMediaPlayer::PausedState);
    const QVariant stopped = int(QMediaPlayer::StoppedState);
    const QString fragment = QString::fromUtf8(lesson[1]);
    row("next presents the following slot", {"next"}, fragment, "player state", "", playing);
    row("next moves the scenario's cursor", {"next", "next"}, QString::fromUtf8(lesson[2]), "current slot",
        "", 2);
    row("next shows a picture on its page", {"next", "next"}, QString::fromUtf8(lesson[2]),
        "playerStackedWidget", "currentIndex", 1);
    // Five "next"s reach slot 5; the sixth finds no slot after it, replies "None" and leaves the
    // cursor on 5.
    row("next at the last slot", {"next", "next", "next", "next", "next", "next"}, QStringLiteral("None"),
        "current slot", "", lastSlot);
    row("prev presents the slot before", {"next", "next", "prev"}, fragment, "playerStackedWidget",
        "currentIndex", 0);
    // As the form's button does: what it presents does not move on by itself at its end.
    row("prev presents as its button does", {"next", "next", "prev"}, fragment, "from scenario", "", false);
    row("prev at the first slot", {"prev"}, QStringLiteral("None"), "current slot", "", 0);

    row("play pauses the playing fragment", {"next", "play"}, QStringLiteral("Pause"), "player state", "",
        paused);
    row("play again plays it", {"next", "play", "play"}, QStringLiteral("Play"), "player state", "", playing);
    // "stop" puts the player in the paused state, not the stopped one, while a fragment is loaded.
    row("stop leaves the fragment paused", {"next", "stop"}, QStringLiteral("Stop"), "player state", "",
        paused);
    // With nothing loaded the player stays stopped, though the reply is still "Stop".
    row("stop with nothing loaded", {"stop"}, QStringLiteral("Stop"), "player state", "", stopped);
    row("mute", {"mute"}, t, "muted", "", true);
    row("mute again", {"mute", "mute"}, f, "muted", "", false);
    row("mute shows its glyph on the twin", {"mute"}, t, "muteButton_2", "text", QString(QChar(0xF581)));

    row("playScn turns scenario playing on", {"playScn"}, t, "tbPlayScns", "checked", true);
    row("playScn again turns it off", {"playScn", "playScn"}, f, "tbPlayScns", "checked", false);

    const QString hiden = QStringLiteral("Hiden");
    // "Hiden" is the reply text exactly as the program sends it.
    row("showAnsw without a question", {"showAnsw"}, hiden, "tbShowQuiz_2", "checked", false);
    row("showAnsw reveals the answers", {"next", "next", "next", "showAnsw"}, t, "QuizAnswerList", "visible",
        true);
    row("showAnsw checks both toggles", {"next", "next", "next", "showAnsw"}, t, "tbShowQuiz", "checked",
        true);
    row("showAnsw again hides them", {"next", "next", "next", "showAnsw", "showAnsw"}, f, "QuizAnswerList",
        "visible", false);
    // The fourth "next" moves on to the teacher's film, so no question is shown and the toggle
    // stays unchecked.
    row("showAnsw once the question is gone", {"next", "next", "next", "next", "showAnsw"}, hiden,
        "tbShowQuiz_2", "checked", false);
    // Checking is refused until the answers are shown.
    row("checkQuiz before the answers show", {"next", "next", "next", "checkQuiz"}, hiden, "check mode", "",
        false);
    row("checkQuiz marks the answers", {"next", "next", "next", "showAnsw", "checkQuiz"}, t, "check mode", "",
        true);
    row("checkQuiz again", {"next", "next", "next", "showAnsw", "checkQuiz", "checkQuiz"}, f, "check mode",
        "", false);
    // The answers can still be shown while the player pane is hidden.
    row("showAnsw while the player pane is hidden", {"next", "next", "next", "player", "showAnsw"}, t,
        "tbShowQuiz", "checked", true);

    row("fs puts the player pane full screen", {"fs"}, t, "pane full screen", "", true);
    row("fs again docks it back", {"fs", "fs"}, f, "playerDockWidget", "floating", false);

    row("zoomIn on the picture", {"next", "next", "zoomIn"}, QStringLiteral("zoom+"), "zoom steps", "", 1);
    row("zoomOut back to fitted", {"next", "next", "zoomIn", "zoomOut"}, QStringLiteral("zoom-"),
        "zoom steps", "", 0);
    row("zoomOut below fitted", {"next", "next", "zoomOut"}, QStringLiteral("zoom-"), "zoom steps", "", 0);
    row("zoomRst", {"next", "next", "zoomIn", "zoomIn", "zoomRst"}, QStringLiteral("zoom-reset"),
        "zoom steps", "", 0);
    row("zoomIn with no picture", {"zoomIn"}, QStringLiteral("zoom+"), "zoom steps", "", 0);
    QStringList toCeiling{QStringLiteral("next"), QStringLiteral("next")};
    // One more zoomIn than the ceiling allows, and the step count must stay at the ceiling.
    for (int i = 0; i <= ImageZoomView::maxZoomSteps; ++i)
        toCeiling << QStringLiteral("zoomIn");
    QTest::newRow("zoomIn stops at the ceiling")
        << toCeiling << QStringLiteral("zoom+") << QStringLiteral("zoom steps") << QByteArray()
        << QVariant(ImageZoomView::maxZoomSteps);
}

void TestRemoteWindow::commands()
{
    QFETCH(QStringList, sent);
    QFETCH(QString, reply);
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    std::optional<QByteArray> last;
    // Every command must get a reply; only the last one's text is compared.
    for (const QString &command : qAsConst(sent)) {
        last = ask(command.toUtf8());
        QVERIFY2(last, qPrintable(QStringLiteral("no reply to ") + command));
    }
    QCOMPARE(QString::fromUtf8(*last), reply);
    // The back-end reports some changes after the reply.
    QTRY_COMPARE(observe(object, property), value);
}

void TestRemoteWindow::noCommand_data()
{
    QTest::addColumn<QByteArray>("datagram");

    QTest::newRow("capitalised") << QByteArray("Play");
    QTest::newRow("capitalised section") << QByteArray("Video");
    // Commands are matched byte for byte, so blanks, case, line breaks and NULs all make no
    // command.
    QTest::newRow("trailing blank") << QByteArray("play ");
    QTest::newRow("leading blank") << QByteArray(" video");
    QTest::newRow("line break") << QByteArray("changeTh\n");
    QTest::newRow("trailing NUL") << QByteArray("exit\0", 5);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("search without its colon") << QByteArray("search");
    // The presenter's black-screen key has no command.
    QTest::newRow("black") << QByteArray("black");
    QTest::newRow("capitalised search") << QByteArray("Search:кошка");
    // Four bytes plus 1100 blanks; the first 1024 bytes read are "exit" and 1020 blanks, which is
    // no command.
    QTest::newRow("exit padded past 1024 bytes") << QByteArray("exit") + QByteArray(1100, ' ');
    // These bytes are not valid UTF-8, so the datagram is no search even with its valid prefix.
    QTest::newRow("not UTF-8") << QByteArray("search:\xea\xee\xf8\xea\xe0");
    QTest::newRow("search cut inside a letter") << QByteArray("search:\xd0\xba\xd0");
    // Every two-byte pair here is an overlong form, which decoding refuses.
    QTest::newRow("overlong letters") << QByteArray("\xc1\xb6\xc1\xa9\xc1\xa4\xc1\xa5\xc1\xaf");
    QTest::newRow("byte-order mark first") << QByteArray("\xef\xbb\xbf"
                                                         "changeTh");
}

void TestRemoteWindow::noCommand()
{
    QFETCH(QByteArray, datagram);
    const QVariantList before = state();
    // A datagram that is no command still gets a reply, and that reply is empty.
    QCOMPARE(ask(datagram), std::optional<QByteArray>(QByteArray()));
    QCOMPARE(state(), before);
    // The server still answers a real command afterwards.
    QCOMPARE(ask("video"), std::optional<QByteArray>(QString::fromUtf8("2/2: Видеофрагменты").toUtf8()));
}

void TestRemoteWindow::randomDatagrams()
{
    QSet<QByteArray> known;
    for (const char *command : allCommands)
        known << QByteArray(command);
    // A fixed seed makes every run send the same datagrams, so a failure can be repeated.
    QRandomGenerator random(20240607);
    // Changes one real command in one of six ways: flipping a letter's case, dropping or doubling
    // a byte, appending a blank, tab, line break, carriage return or NUL, prefixing a blank, or
    // prefixing "Search:". It retries until the result is no known command and does not start with
    // "search:", which would be a valid search.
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
    // For "search:кошка", 17 bytes, the last letter's lead byte is at 15 and bounded(1) is 0, so
    // 16 bytes are kept. For "search:ёж🦔", 15 bytes, the lead is at 11 and one to three of its 15
    // bytes are kept, always short of the full character.
    auto truncatedUtf8 = [&]() -> QByteArray {
        QByteArray d = QString::fromUtf8(random.bounded(2) ? "search:кошка" : "search:ёж🦔").toUtf8();
        // Cut after the lead byte of the last letter.
        int lead = d.size() - 1;
        while ((uchar(d.at(lead)) & 0xC0) == 0x80)
            --lead;
        return d.left(lead + 1 + random.bounded(int(d.size() - lead - 1)));
    };
    auto randomBytes = [&]() -> QByteArray {
        // Lengths run from 0 to 1100 bytes, so some datagrams are longer than the part that is
        // read.
        QByteArray d(random.bounded(1101), Qt::Uninitialized);
        for (char &c : d)
            c = char(random.bounded(256));
        // A byte that never occurs in UTF-8, among the bytes read, makes sure no random text turns
        // into a command.
        if (!d.isEmpty())
            d[random.bounded(qMin(d.size(), 1024))] = char(0xFF);
        return d;
    };
    // Only the first 1024 bytes are read: a near miss stays one however long it is padded.
    auto oversized = [&]() -> QByteArray { return nearMiss() + QByteArray(1025 + random.bounded(80), ' '); };

    const QVariantList before = state();
    // The four kinds take turns, 750 datagrams of each.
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
    // After all 3000 datagrams nothing that state reads has changed.
    QCOMPARE(state(), before);
    QCOMPARE(ask("img"), std::optional<QByteArray>(QString::fromUtf8("1/1: Изображения").toUtf8()));
}

void TestRemoteWindow::stepsWithoutASlot_data()
{
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty scenario") << true;
    QTest::newRow("no current slot") << false;
}

void TestRemoteWindow::stepsWithoutASlot()
{
    QFETCH(bool, empty);
    MainUi *ui = m_app->ui();
    // newScns replaces the lesson; the Discard answer from init drops the unsaved one.
    if (empty)
        ui->newScns();
    else
        ui->scenario()->view()->setCurrentIndex(QModelIndex());
    const int page = observe(QStringLiteral("playerStackedWidget"), "currentIndex").toInt();
    // With no current slot, "prev" finds nothing, leaves the cursor at -1 and keeps the player's
    // page.
    QCOMPARE(reply("prev"), QStringLiteral("None"));
    QCOMPARE(ui->scenario()->view()->currentIndex().row(), -1);
    QCOMPARE(observe(QStringLiteral("playerStackedWidget"), "currentIndex").toInt(), page);
    // A lesson just opened starts with "next" at its first slot.
    QCOMPARE(reply("next"), empty ? QStringLiteral("None") : QString::fromUtf8(lesson[0]));
    QCOMPARE(ui->scenario()->view()->currentIndex().row(), empty ? -1 : 0);
    QCOMPARE(observe(QStringLiteral("playerStackedWidget"), "currentIndex").toInt(),
             empty ? page : int(PlayerPages::Title));
    // Neither case loads a medium into the player.
    QCOMPARE(ui->player()->transport()->mediumName(), QString());
}

void TestRemoteWindow::quizTogglesWithPanelsHiddenByF5()
{
    // Three "next"s reach the question.
    QCOMPARE(reply("next"), QString::fromUtf8(lesson[1]));
    QCOMPARE(reply("next"), QString::fromUtf8(lesson[2]));
    QCOMPARE(reply("next"), QString::fromUtf8(lesson[3]));
    // F5 answers while the window is the active one.
    QApplication::setActiveWindow(m_app->mainWindow());
    QTRY_VERIFY(child<QWidget>("tbShowQuiz_2")->isVisible());
    QTest::keyClick(m_app->mainWindow(), Qt::Key_F5);
    QVERIFY(!child<QAbstractButton>("btnPlayerCtrlVis")->isChecked());
    QVERIFY(!child<QWidget>("playerControl")->isVisible());
    // With the panels hidden, the showAnsw toggle on the panel is hidden too.
    QVERIFY(!child<QWidget>("tbShowQuiz_2")->isVisible());

    QCOMPARE(reply("showAnsw"), QStringLiteral("True"));
    auto *answers = child<QListView>("QuizAnswerList");
    QVERIFY(answers->isVisible());
    // One row for each of the fixture question's two answers.
    QCOMPARE(answers->model()->rowCount(), 2);
    QCOMPARE(reply("checkQuiz"), QStringLiteral("True"));
    QVERIFY(m_app->ui()->player()->quiz()->checking());
    // The panels come back with the toggles as the remote left them.
    QTest::keyClick(m_app->mainWindow(), Qt::Key_F5);
    // The panel's checkQuiz toggle is visible again once F5 brings the panels back.
    QVERIFY(child<QWidget>("tbCheckQuiz_2")->isVisible());
    QVERIFY(child<QAbstractButton>("tbShowQuiz_2")->isChecked());
    QVERIFY(child<QAbstractButton>("tbCheckQuiz_2")->isChecked());
}

void TestRemoteWindow::missingFileBoxDoesNotHoldCommands()
{
    // The teacher's film went away after the lesson was opened: its slot asks in a real box.
    MessageSeam::setAnswerer({});
    const QString gone = m_dir->filePath(QStringLiteral("gone.mp4"));
    QVERIFY(QFile::copy(m_media.filePath(QStringLiteral("clip.mp4")), gone));
    ScnsEditor *editor = m_app->ui()->scenario()->editor();
    {
        auto operation = editor->begin();
        QVERIFY(operation);
        std::vector<std::unique_ptr<QStandardItem>> added;
        added.push_back(SlotBuilder::fileSlot(gone, 1));
        // Inserted at row 1, so the fragment moves to row 2 and "next" from the opening card
        // reaches this slot first.
        editor->insertSlots(1, std::move(added), QStringLiteral("gone"));
    }
    // The slot now points at a file that no longer exists.
    QVERIFY(QFile::remove(gone));

    QCOMPARE(reply("next"), QStringLiteral("gone"));
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = m_app->mainWindow()->findChild<QMessageBox *>()) && box->isVisible());
    // The box shows the path escaped as HTML, so the check escapes it too.
    QVERIFY(box->text().contains(gone.toHtmlEscaped()));
    // Later commands are carried out while the box waits for the teacher.
    QCOMPARE(reply("next"), QString::fromUtf8(lesson[1]));
    QCOMPARE(reply("play"), QStringLiteral("Pause"));
    QCOMPARE(reply("film"), QString::fromUtf8("1: Фильмы"));
    QVERIFY(box->isVisible());
    // Ignore closes the box; the QTRY then waits until no message box is left.
    box->button(QMessageBox::Ignore)->click();
    QTRY_VERIFY(!m_app->mainWindow()->findChild<QMessageBox *>());
}

void TestRemoteWindow::lessonByDatagramsAlone()
{
    Transport *transport = m_app->ui()->player()->transport();
    // Scenario playing is on, so a presented slot moves on by itself at its end.
    QCOMPARE(reply("playScn"), QStringLiteral("True"));
    // The cursor is on the first slot, so "prev" has nothing before it.
    QCOMPARE(reply("prev"), QStringLiteral("None"));

    QCOMPARE(reply("next"), QString::fromUtf8(lesson[1]));
    // The reply comes before the player's state changes, so the state is waited for.
    QTRY_COMPARE(transport->player()->state(), QMediaPlayer::PlayingState);
    QCOMPARE(reply("mute"), QStringLiteral("True"));
    QCOMPARE(reply("play"), QStringLiteral("Pause"));
    QCOMPARE(reply("play"), QStringLiteral("Play"));
    QCOMPARE(reply("stop"), QStringLiteral("Stop"));
    QCOMPARE(reply("mute"), QStringLiteral("False"));

    QCOMPARE(reply("next"), QString::fromUtf8(lesson[2]));
    ImageZoomView *picture = m_app->ui()->player()->pages()->imgsView;
    QVERIFY(picture->hasImage());
    QCOMPARE(reply("fs"), QStringLiteral("True"));
    QCOMPARE(reply("zoomIn"), QStringLiteral("zoom+"));
    QCOMPARE(reply("zoomIn"), QStringLiteral("zoom+"));
    // Two zoomIns make two zoom steps; zoomRst brings them back to zero.
    QCOMPARE(picture->zoomSteps(), 2);
    QCOMPARE(reply("zoomRst"), QStringLiteral("zoom-reset"));
    QCOMPARE(picture->zoomSteps(), 0);
    QCOMPARE(reply("fs"), QStringLiteral("False"));

    QCOMPARE(reply("next"), QString::fromUtf8(lesson[3]));
    QCOMPARE(reply("showAnsw"), QStringLiteral("True"));
    QCOMPARE(reply("checkQuiz"), QStringLiteral("True"));

    // The teacher's film plays to its end and the scenario moves on to the closing card by itself.
    QCOMPARE(reply("next"), QString::fromUtf8(lesson[4]));
    // The clip ends after about two seconds and scenario playing moves on to the closing card; 30
    // s allows for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->ui()->scenario()->view()->currentIndex().row(), lastSlot, 30000);
    QCOMPARE(observe(QStringLiteral("playerStackedWidget"), "currentIndex"),
             QVariant(int(PlayerPages::Title)));
    // The closing card is the last slot, so nothing follows.
    QCOMPARE(reply("next"), QStringLiteral("None"));
    QCOMPARE(reply("playScn"), QStringLiteral("False"));
}

void TestRemoteWindow::burstIsAnsweredInOrder()
{
    // "Play" is capitalised and so is no command, and its expected reply is empty.
    const QList<QByteArray> commands{"video", "img", "film", "quiz", "Play"};
    const QList<QByteArray> expected{
        QString::fromUtf8("2/2: Видеофрагменты").toUtf8(), QString::fromUtf8("1/1: Изображения").toUtf8(),
        QString::fromUtf8("1: Фильмы").toUtf8(), QString::fromUtf8("1/1: Вопросы").toUtf8(), QByteArray()};
    QList<QByteArray> sent;
    for (int i = 0; i < 1000; ++i)
        sent << commands.at(i % commands.size());
    QList<QByteArray> replies;
    const quint16 serverPort = port();
    // sendAll runs on another thread through offThread, so the thread that runs the window is not
    // the one waiting.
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
    // Any reply closes the active modal window, which lets the trigger below return.
    connect(m_client, &QUdpSocket::readyRead, this, [&] {
        reply = m_client->receiveDatagram().data();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // A zero-delay timer sends "film" once an event loop runs, which here is the modal window's
    // own loop.
    QTimer::singleShot(0, m_client, [&] { m_client->writeDatagram("film", loopback, port()); });
    // If no reply comes within 10 s, the modal window is closed anyway and the flag marks that.
    QTimer::singleShot(10000, this, [&] {
        closedByTimeout = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Returns only after the modal window closes.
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
    // exec returns 0 after "exit", so the program ended normally.
    QCOMPARE(m_app->exec(), 0);
    QVERIFY(m_client->hasPendingDatagrams() || m_client->waitForReadyRead(10000));
    QCOMPARE(m_client->receiveDatagram().data(), QByteArray("server is down ok"));
    // The theme did not change, so the "changeTh" sent after "exit" never ran.
    QCOMPARE(state(), before);
    // "exit" got exactly one reply and nothing came after it.
    QVERIFY(!m_client->hasPendingDatagrams());
    QUdpSocket probe;
    // The bind succeeds only if the server has released its port.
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
    // Whenever the busy client gets an answer, the program is told to end in the row's way: by
    // datagram, by the quit action or by closing the window.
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
    // At least one "video" was answered before the end.
    QVERIFY(client.replies() > 0);
    // Nothing answers any more: the port is free.
    QUdpSocket probe;
    QVERIFY(probe.bind(loopback, serverPort, QUdpSocket::DontShareAddress));
}

void TestRemoteWindow::portTakenStartsWithoutServer()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(loopback, 0));
    // The program is pointed at a port already held.
    qputenv("LOVENTA_REMOTE_PORT", QByteArray::number(holder.localPort()));
    // The reason is the system's, in its language.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^the remote control is off, 127\\.0\\.0\\.1 port %1 "
                                                        "cannot be bound: .")
                                             .arg(holder.localPort())));
    // The app still starts and loads its collection without the server.
    QVERIFY(start());
    QVERIFY(!m_app->remoteServer());
    // The collection's name is in the window title, so the program opened it.
    QCOMPARE(m_app->mainWindow()->windowTitle(), QString::fromUtf8("Ловента (версия 4.8): Природа"));
}

void TestRemoteWindow::listensOnTheContextsPort()
{
    quint16 free = 0;
    {
        // The socket is closed at the end of this block, leaving the port it got free for the app.
        QUdpSocket picker;
        QVERIFY(picker.bind(loopback, 0));
        free = picker.localPort();
    }
    // The environment chose any free port; the context's choice, made after, is the one taken.
    delete m_app;
    m_app = new LoventaApp(nullptr, m_dir->path());
    // The environment's 0 has reached the context.
    QCOMPARE(m_app->context().remotePort, quint16(0));
    // Set after construction and before start, this value replaces the one from the environment.
    m_app->context().remotePort = free;
    QVERIFY(!m_app->start({}).has_value() && waitUntilLoaded(m_app->ui()->collections()));
    QVERIFY(m_app->remoteServer());
    QCOMPARE(port(), free);
    // The first changeTh of a cleared settings store replies "dark".
    QCOMPARE(reply("changeTh"), QStringLiteral("dark"));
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
    // With the collection file gone and the settings cleared, there is no collection to open.
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("dbs/one.db"))));
    QSettings().clear();
    delete m_app;
    m_app = new LoventaApp(nullptr, m_dir->path());
    // start returns 0, so the program does not go on to run.
    QCOMPARE(m_app->start({}), std::optional<int>(0));
    QVERIFY(!m_app->remoteServer());
    QUdpSocket probe;
    // Nothing was bound on the port the environment named.
    QVERIFY(probe.bind(loopback, free, QUdpSocket::DontShareAddress));
}

LOVENTA_TEST_MAIN(TestRemoteWindow)
#include "tst_remotewindow.moc"
