/*
 * Tests the player controller alone on the real form, built from the .ui file beside the test
 * binary, with FakeScreens and FakeScenario from playertestdoubles.h. initTestCase makes the media
 * once for all test functions: a 3-second film, a 3-second sound, a PNG, an HTML page and a
 * collection database whose film F1 is copied under video/. init builds a new context, store, form
 * and controller before each test function, and routes boxes to an answerer that records each
 * request and answers Ignore. Each test appends rows to the model with add, hands an index to
 * playItem, viewTitle or viewHTML, then checks the page, title label, transport widgets, in and
 * out points, medium and notice.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUiLoader>
#include <QtTest>

#include <sys/stat.h>

#include "collectionfixture.h"
#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "mediafixture.h"
#include "player/collectionmedia.h"
#include "player/imagezoomview.h"
#include "player/localhtmlview.h"
#include "player/playercontroller.h"
#include "player/playernotice.h"
#include "player/playerpages.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "playertestdoubles.h"
#include "quiz/quizpage.h"
#include "store/collectionstore.h"
#include "store/itemroles.h"
#include "testmain.h"

namespace {

// Fields of a slot or library item for the table, by role.
using Roles = QMap<int, QVariant>;

} // namespace

// Presenting items of every origin and kind in the real form, with real collection files and
// real media.
class TestPlayItem : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: everything it writes into m_dir is shared, so no test function may change those
    // files.
    void initTestCase();
    // Runs before every test function, so each one gets a controller with no medium loaded and an
    // empty m_asked.
    void init();
    // Runs after every test function; deleting the form also deletes the controller, the model and
    // the action registry that are parented to it.
    void cleanup();

    // One row per kind and origin of item, with the page, title, transport, in and out points,
    // medium, notice and warning each row must produce.
    void present_data();
    void present();
    void newItemStopsThePlayingOne();
    void mediaErrorsInAFewWords_data();
    void mediaErrorsInAFewWords();
    // Checks that a file the back-end never finishes opening is reported as damaged once the load
    // timeout has passed.
    void stalledFileIsTakenForDamaged();
    void missingFileAsksWithoutBlocking();
    void unavailableSlotSkippedWhileScenarioPlays_data();
    // The available role marks a slot as one that cannot play; the rows differ in whether the
    // scenario is playing and in how the mark is written.
    void unavailableSlotSkippedWhileScenarioPlays();
    void fragmentEndAdvancesScenario_data();
    void fragmentEndAdvancesScenario();
    void soundIsNotWrittenBesideTheProgram();
    void soundPlaysFromTheCollection();
    void htmlStaysLocal();
    void viewTitleAndHtml();
    void pageDecidesControls_data();
    void pageDecidesControls();

private:
    // Appends one row to m_model whose item text is the given text and whose data holds every role
    // of the map; the index stays valid until cleanup deletes the form that owns the model.
    QModelIndex add(const QString &text, const Roles &roles);
    // Finds a descendant of the form by object name, so the names are those of the .ui file.
    template <typename T> T *child(const char *name) const
    {
        return m_form->findChild<T *>(QString::fromLatin1(name));
    }
    // Reads only the widget's own hide flag, so the result does not depend on whether its parent
    // is visible on screen.
    bool shown(const char *name) const { return !child<QWidget>(name)->isHidden(); }

    // Folder for every file the tests make; init also makes it the application path, so the
    // controller resolves collection films and any file it writes relative to it.
    QTemporaryDir m_dir;
    QString m_db;
    QString m_film;
    // A real 3-second sound; its bytes also go into the collection as the sound of A1.
    QString m_sound;
    QString m_picture;
    QString m_html;
    // Stored as the sound of audio A1 so that a collection audio fragment has something to play.
    QByteArray m_soundBytes;

    // Rebuilt in each init; the controller is made from the context, store and scenario, and
    // cleanup deletes it with the form before the next init replaces them.
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<CollectionStore> m_store;
    // One screen of 1280 by 800, given to the context as its screens.
    std::unique_ptr<FakeScreens> m_screens;
    // Records what the controller asks of the scenario: the slots it replaced and how many times
    // it advanced; the plays flag says whether the scenario is playing.
    std::unique_ptr<FakeScenario> m_scenario;
    // Parent of the controller, the model and the action registry; deleted and reset to null in
    // cleanup.
    QMainWindow *m_form = nullptr;
    PlayerController *m_player = nullptr;
    QStandardItemModel *m_model = nullptr;
    // Each request that reached the answerer set in init; tests that expect no box check that it
    // stays empty.
    QList<MessageRequest> m_asked;
};

void TestPlayItem::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_film = m_dir.filePath(QStringLiteral("lesson.mp4"));
    FilmSpec spec;
    spec.seconds = 3;
    // makeTestFilm and the other fixture helpers return an empty string on success and the reason
    // otherwise, so the comparison prints the reason when a file could not be made.
    QCOMPARE(makeTestFilm(m_film, spec), QString());
    m_sound = m_dir.filePath(QStringLiteral("song.mp3"));
    QCOMPARE(makeTestSound(m_sound, 3), QString());
    QFile sound(m_sound);
    QVERIFY(sound.open(QIODevice::ReadOnly));
    // Read back so the very same bytes can be stored as a collection sound.
    m_soundBytes = sound.readAll();
    m_picture = m_dir.filePath(QStringLiteral("birch.png"));
    {
        QFile png(m_picture);
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(picture(64, 48, "PNG", Qt::green));
    }
    // The page sits in its own folder with map.png beside it, so its relative image resolves while
    // its remote image and link are left for htmlStaysLocal to refuse.
    m_html = m_dir.filePath(QStringLiteral("mediahtml/zones.html"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("mediahtml"))));
    QVERIFY(QFile::copy(m_picture, m_dir.filePath(QStringLiteral("mediahtml/map.png"))));
    {
        QFile html(m_html);
        QVERIFY(html.open(QIODevice::WriteOnly));
        html.write("<html><head><title>Зоны</title></head><body><h1>Природные зоны</h1>"
                   "<p><img src=\"map.png\"><img src=\"http://example.org/tracker.png\"></p>"
                   "<p><a href=\"https://example.org/\">далее</a></p></body></html>");
    }

    // The collection has one film, two fragments, two sounds and two pictures; V2, A2 and I2 are
    // the broken cases that present_data expects notices for.
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Природа");
    c.films = {
        {QStringLiteral("F1"), QStringLiteral("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:03"), {}, {}}};
    // V1 runs from 0.5 s to 1.5 s of film F1; V2 names film F2, and no video/F2.mp4 is ever made,
    // so the film of V2 is missing.
    c.videos = {{QStringLiteral("V1"),
                 QStringLiteral("F1"),
                 QStringLiteral("Белка"),
                 QStringLiteral("0:00:00.500"),
                 QStringLiteral("0:00:01.500"),
                 QStringLiteral("0:00:01"),
                 {},
                 {}},
                {QStringLiteral("V2"),
                 QStringLiteral("F2"),
                 QStringLiteral("Бобр"),
                 QStringLiteral("0:00:00"),
                 QStringLiteral("0:00:01"),
                 QStringLiteral("0:00:01"),
                 {},
                 {}}};
    // A1 has a cover picture and the real sound bytes; A2 has neither, which present expects to be
    // reported as having no sound.
    c.audios = {{QStringLiteral("A1"),
                 QStringLiteral("Пение"),
                 QStringLiteral("0:00:00.500"),
                 QStringLiteral("0:00:01.500"),
                 QStringLiteral("0:00:01"),
                 picture(40, 30, "PNG", Qt::blue),
                 m_soundBytes,
                 {}},
                {QStringLiteral("A2"),
                 QStringLiteral("Тишина"),
                 QStringLiteral("0:00:00"),
                 QStringLiteral("0:00:01"),
                 QStringLiteral("0:00:01"),
                 {},
                 {},
                 {}}};
    // The bytes of I2 are text that decoding cannot read, which should give a notice instead of a
    // picture.
    c.images = {{QStringLiteral("I1"), QStringLiteral("Берёза"), picture(40, 30, "PNG", Qt::green)},
                {QStringLiteral("I2"), QStringLiteral("Испорченная"), QByteArray("GIF89a but not really")}};
    m_db = m_dir.filePath(QStringLiteral("c.db"));
    QCOMPARE(writeCollection(m_db, c), QString());
    // F1 goes where the expected warning for F2 shows the controller looks for a collection film:
    // video/<id>.mp4 under the application path.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("video"))));
    QVERIFY(QFile::copy(m_film, m_dir.filePath(QStringLiteral("video/F1.mp4"))));
}

void TestPlayItem::init()
{
    m_context = std::make_unique<AppContext>();
    m_context->application_path = m_dir.path();
    m_context->fonts = AppFonts::fallback();
    // A fixed seed, so anything the controller draws from the context's generator comes out the
    // same on every run.
    m_context->random.seed(7);
    m_screens = std::make_unique<FakeScreens>(QVector<QRect>{QRect(0, 0, 1280, 800)});
    m_context->screens = m_screens.get();
    m_store = std::make_unique<CollectionStore>();
    m_scenario = std::make_unique<FakeScenario>();

    // The form is loaded from the .ui file in the test binary's folder, so the test fails here if
    // that file was not put there.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/MediaEditorMain4.ui"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QUiLoader loader;
    m_form = qobject_cast<QMainWindow *>(loader.load(&file));
    QVERIFY(m_form);
    QStringList missing;
    // resolve lists every object name it could not find in missing; an empty list means the form
    // has each widget the controller is built over.
    const FormWidgets widgets = FormWidgets::resolve(m_form, &missing);
    QCOMPARE(missing, QStringList());
    // The ActionRegistry is created with new and parented to the form, so it goes with the form in
    // cleanup.
    m_player = new PlayerController(*m_context, *m_store, m_form, widgets.player, widgets.window.playerDock,
                                    m_scenario.get(), *new ActionRegistry(m_form, m_form), m_form);
    m_model = new QStandardItemModel(m_form);
    // Shown and waited for, so the visibility checks below run against a window that is on screen.
    m_form->resize(1200, 800);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_asked.clear();
    // The lambda captures this; cleanup removes it before the form is deleted, and answering
    // Ignore means no box waits for a user.
    MessageSeam::setAnswerer([this](const MessageRequest &request) {
        m_asked << request;
        return QMessageBox::Ignore;
    });
}

void TestPlayItem::cleanup()
{
    // Cleared first, so the answerer that appends to m_asked does not stay installed once this
    // test function is over.
    MessageSeam::setAnswerer({});
    delete m_form;
    m_form = nullptr;
}

QModelIndex TestPlayItem::add(const QString &text, const Roles &roles)
{
    auto *item = new QStandardItem(text);
    // Each role of the map is stored under its own key; a role absent from the map reads back as
    // an invalid QVariant.
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        item->setData(it.value(), it.key());
    m_model->appendRow(item);
    // Read after appendRow, when the item has a place in the model and so a valid index.
    return item->index();
}

void TestPlayItem::present_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Roles>("roles");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("transport");
    QTest::addColumn<qint64>("in");
    QTest::addColumn<qint64>("out");
    QTest::addColumn<QString>("medium");
    QTest::addColumn<bool>("notice");
    // The exact warning the row must print; empty means the row must print none.
    QTest::addColumn<QString>("said"); // on standard error

    const QString db = m_dir.filePath(QStringLiteral("c.db"));
    const QString film = m_dir.filePath(QStringLiteral("video/F1.mp4"));
    // FOU 0 marks an item of a collection: its UIN is a row of the database named by ProductUrl.
    auto fromCollection = [db](int kind, const char *uin) {
        return Roles{{Role::FOU, 0},
                     {Role::MType, kind},
                     {Role::UIN, QString::fromLatin1(uin)},
                     {Role::ProductUrl, db}};
    };
    // In and out points are written as hours:minutes:seconds with milliseconds, so 0:00:00.500 and
    // 0:00:01.500 are expected as 500 and 1500 ms.
    Roles fragment = fromCollection(Kind::VideoFragment, "V1");
    fragment.insert(Role::VideoID, QStringLiteral("F1"));
    fragment.insert(Role::TimeIn, QStringLiteral("0:00:00.500"));
    fragment.insert(Role::TimeOut, QStringLiteral("0:00:01.500"));
    fragment.insert(Role::dtime, QStringLiteral("0:00:01"));
    Roles missingFilm = fragment;
    missingFilm.insert(Role::VideoID, QStringLiteral("F2"));
    // A film id with a parent-folder step would reach F1 again; the expected warning says that it
    // names no file, so such an id is refused.
    Roles escapingFilm = fragment;
    escapingFilm.insert(Role::VideoID, QStringLiteral("../video/F1"));
    Roles wholeFilm = fromCollection(Kind::Film, "F1");
    wholeFilm.insert(Role::TimeIn, QStringLiteral("0:00:00"));
    wholeFilm.insert(Role::TimeOut, QStringLiteral("0:00:03"));
    Roles sound = fromCollection(Kind::AudioFragment, "A1");
    sound.insert(Role::TimeIn, QStringLiteral("0:00:00.500"));
    sound.insert(Role::TimeOut, QStringLiteral("0:00:01.500"));
    // The answers and the good answer come from the roles; present expects the question text on
    // the quiz page to be the item text.
    Roles question = fromCollection(Kind::Question, "Q1");
    question.insert(Role::Answers, QStringList{QStringLiteral("Лиса"), QStringLiteral("Кит")});
    question.insert(Role::GoodAnswer, QStringLiteral("Лиса"));
    // FOU 1 marks an item made from a file: its UIN is the path itself.
    const auto fromFile = [](int kind, const QString &path) {
        return Roles{{Role::FOU, 1}, {Role::MType, kind}, {Role::UIN, path}};
    };
    // The path is padded with spaces, yet the expected medium is m_film, and the text " Урок " is
    // expected as the title "Урок", so both are trimmed.
    Roles fileVideo = fromFile(Kind::VideoFragment, QStringLiteral("  ") + m_film + QStringLiteral(" "));
    fileVideo.insert(Role::TimeIn, QStringLiteral("0:00:00"));
    fileVideo.insert(Role::TimeOut, QStringLiteral("0:00:02"));
    Roles fileSound = fromFile(Kind::AudioFragment, m_sound);
    fileSound.insert(Role::TimeIn, QStringLiteral("0:00:00"));
    fileSound.insert(Role::TimeOut, QStringLiteral("0:00:02"));
    // loadedTxt holds text already read from a file; present expects the title page to show it
    // instead of the item text.
    Roles loadedTitle = fromFile(Kind::Title, QStringLiteral("note.txt"));
    loadedTitle.insert(Role::loadedTxt, QStringLiteral("Текст из файла"));

    // text, roles, page, labPlayTitle, transport shown, in, out, medium, notice, said
    QTest::newRow("collection video fragment")
        << "Белка" << fragment << 0 << "Белка" << true << 500LL << 1500LL << film << false << QString();
    // Nothing can play, so there is no transport to offer.
    QTest::newRow("collection fragment, film missing")
        << "Бобр" << missingFilm << 0 << "Бобр" << false << 0LL << 0LL << QString() << true
        << QString::fromUtf8("the film of \"Бобр\" is missing: ") +
               m_dir.filePath(QStringLiteral("video/F2.mp4"));
    // Nothing loads and no transport is offered, just as when the film is missing.
    QTest::newRow("collection fragment, film UIN leaves the folder")
        << "Бобр" << escapingFilm << 0 << "Бобр" << false << 0LL << 0LL << QString() << true
        << QString::fromUtf8("the film of \"Бобр\" is missing: its UIN \"../video/F1\" names no file");
    // A whole film runs from its start to its stated length: 0:00:03 gives an out point of 3000
    // ms.
    QTest::newRow("collection film") << "Лес" << wholeFilm << 0 << "Лес" << true << 0LL << 3000LL << film
                                     << false << QString();
    // A collection sound shows on the picture page and its medium is the item name, not a path,
    // because the sound is read from the database.
    QTest::newRow("collection audio fragment")
        << "Пение" << sound << 1 << "Пение" << true << 500LL << 1500LL << "Пение" << false << QString();
    QTest::newRow("collection audio without sound")
        << "Тишина" << fromCollection(Kind::AudioFragment, "A2") << 1 << "Тишина" << false << 0LL << 0LL
        << QString() << true << QString::fromUtf8("\"Тишина\" has no sound");
    // The warning names the database and the Uin that has no row.
    QTest::newRow("collection audio, row missing")
        << "Нет" << fromCollection(Kind::AudioFragment, "A9") << 1 << "Нет" << false << 0LL << 0LL
        << QString() << true
        << QString::fromUtf8("cannot read the sound of \"Нет\": ") + db +
               QStringLiteral(": no audio row with Uin A9");
    QTest::newRow("collection image") << "Берёза" << fromCollection(Kind::Image, "I1") << 1 << "Берёза"
                                      << false << 0LL << 0LL << QString() << false << QString();
    // The notice carries the reason given by Qt's image reader.
    QTest::newRow("collection image, bytes no picture")
        << "Испорченная" << fromCollection(Kind::Image, "I2") << 1 << "Испорченная" << false << 0LL << 0LL
        << QString() << true << QStringLiteral("picture not shown: Unable to read image data");
    QTest::newRow("collection question") << "Кто живёт в лесу?" << question << 3 << "Кто живёт в лесу?"
                                         << false << 0LL << 0LL << QString() << false << QString();
    // A title leaves the heading label empty; its marked-up text goes to the title page instead.
    QTest::newRow("collection title") << "<b>Глава</b>" << fromCollection(Kind::Title, "T1") << 2 << ""
                                      << false << 0LL << 0LL << QString() << false << QString();
    QTest::newRow("video file") << " Урок " << fileVideo << 0 << "Урок" << true << 0LL << 2000LL << m_film
                                << false << QString();
    // A sound from a file goes to page 4, not to the picture page used for a collection sound.
    QTest::newRow("sound file") << "Песня" << fileSound << 4 << "Песня" << true << 0LL << 2000LL << m_sound
                                << false << QString();
    QTest::newRow("image file") << "Берёза" << fromFile(Kind::Image, m_picture) << 1 << "Берёза" << false
                                << 0LL << 0LL << QString() << false << QString();
    QTest::newRow("title from a text file") << "Заметка" << loadedTitle << 2 << "Заметка" << false << 0LL
                                            << 0LL << QString() << false << QString();
    // A question made by hand has no UIN; its answers come only from the roles.
    QTest::newRow("home-made question")
        << "Сколько?"
        << Roles{{Role::FOU, 1},
                 {Role::MType, Kind::Question},
                 {Role::Answers, QStringList{QStringLiteral("1"), QStringLiteral("2")}}}
        << 3 << "Сколько?" << false << 0LL << 0LL << QString() << false << QString();
    // A question slot called something else keeps the question itself in role 85.
    Roles renamedQuestion{{Role::FOU, 1},
                          {Role::MType, Kind::Question},
                          {Role::ScnsPName, QStringLiteral("Сколько лап у паука?")},
                          {Role::Answers, QStringList{QStringLiteral("8"), QStringLiteral("6")}}};
    // The label shows the slot name "Пауки", while the quiz page shows the question from
    // ScnsPName.
    QTest::newRow("renamed home-made question") << "Пауки" << renamedQuestion << 3 << "Пауки" << false << 0LL
                                                << 0LL << QString() << false << QString();
    Roles placedQuestion = question;
    placedQuestion.insert(Role::ScnsPName, QStringLiteral("Кто живёт в лесу?"));
    QTest::newRow("collection question placed in a scenario")
        << "Лес, вопрос" << placedQuestion << 3 << "Лес, вопрос" << false << 0LL << 0LL << QString() << false
        << QString();
    // An HTML file goes to page 4, the same page as a sound from a file.
    QTest::newRow("HTML material") << "Зоны" << fromFile(Kind::Html, m_html) << 4 << "Зоны" << false << 0LL
                                   << 0LL << QString() << false << QString();
}

void TestPlayItem::present()
{
    QFETCH(QString, text);
    QFETCH(Roles, roles);
    QFETCH(int, page);
    QFETCH(QString, title);
    QFETCH(bool, transport);
    QFETCH(qint64, in);
    QFETCH(qint64, out);
    QFETCH(QString, medium);
    QFETCH(bool, notice);
    QFETCH(QString, said);

    // Left from the item shown before; every item replaces or clears it.
    child<QLabel>("labPlayTitle")->setText(QStringLiteral("Прежний"));
    // QtTest fails the row if a message ignored here never comes, so each expected warning must be
    // printed.
    if (!said.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(said));
    // false: the item is presented from the library, not as a scenario slot.
    m_player->playItem(add(text, roles), false);
    PlayerPages *pages = m_player->pages();
    QCOMPARE(pages->currentPage(), page);
    QCOMPARE(child<QLabel>("labPlayTitle")->text(), title);
    // Both copies of each transport control are checked, so one set cannot be left behind when the
    // other is hidden or shown.
    for (const char *name :
         {"playButton", "playButton_2", "stopButton", "stopButton_2", "positionSlider", "positionSlider_2",
          "muteButton", "muteButton_2", "label_time_2", "label_time_3"})
        QVERIFY2(shown(name) == transport, name);
    // In and out points are in milliseconds; the medium is empty when nothing was loaded.
    QCOMPARE(m_player->transport()->timeIN(), in);
    QCOMPARE(m_player->transport()->timeOut(), out);
    QCOMPARE(m_player->transport()->mediumName(), medium);
    QCOMPARE(!pages->notice->isHidden(), notice);
    // Failures in these rows are told by the notice, never by a box.
    QVERIFY(m_asked.isEmpty());
    // Only rows whose medium loads get here: playback must start and pass the in point, and the
    // notice must be hidden by then.
    if (!medium.isEmpty()) {
        QTRY_COMPARE(m_player->transport()->player()->state(), QMediaPlayer::PlayingState);
        QTRY_VERIFY(m_player->transport()->player()->position() > in);
        QVERIFY(pages->notice->isHidden());
    }

    // Each page is checked for its own content; for the picture page, a pixmap is expected exactly
    // when there is no notice.
    switch (page) {
    case PlayerPages::Picture:
        QCOMPARE(!pages->imgsView->pixmap().isNull(), !notice);
        break;
    case PlayerPages::Title:
        QCOMPARE(pages->TitleView->text(), roles.value(Role::loadedTxt, text).toString());
        break;
    case PlayerPages::Quiz:
        QCOMPARE(pages->QuizView->QuizLable->text(), roles.value(Role::ScnsPName, text).toString());
        break;
    case PlayerPages::Media:
        if (roles.value(Role::MType).toInt() == Kind::Html)
            QVERIFY(pages->htmlView->toPlainText().contains(QStringLiteral("Природные зоны")));
        else
            QCOMPARE(pages->TitleMedia->text(), title);
        break;
    default:
        break;
    }
}

void TestPlayItem::newItemStopsThePlayingOne()
{
    Transport *transport = m_player->transport();
    // Without in or out roles the fragment loads the whole file.
    m_player->playItem(add(QStringLiteral("Урок"),
                           {{Role::FOU, 1}, {Role::MType, Kind::VideoFragment}, {Role::UIN, m_film}}),
                       false);
    QTRY_COMPARE(transport->player()->state(), QMediaPlayer::PlayingState);
    // A plain title: checked at once rather than with QTRY, so the playing film is stopped before
    // playItem returns and its medium is cleared.
    m_player->playItem(add(QStringLiteral("Глава"), {{Role::FOU, 1}, {Role::MType, Kind::Title}}), false);
    QCOMPARE(transport->player()->state(), QMediaPlayer::StoppedState);
    QVERIFY(transport->mediumName().isEmpty());
    QCOMPARE(m_player->pages()->currentPage(), int(PlayerPages::Title));
}

void TestPlayItem::mediaErrorsInAFewWords_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("onStage");
    // The wording for a file that cannot be read as a film; a sound that cannot be read gets its
    // own wording.
    const QString damaged = QStringLiteral("Файл повреждён или это не видео");
    // The film of a collection fragment; a file slot whose file is gone asks in a box instead.
    QTest::newRow("missing film") << QString() << int(Kind::VideoFragment)
                                  << QStringLiteral("Файл не найден");
    QTest::newRow("zero bytes") << QStringLiteral("zero.mp4") << int(Kind::VideoFragment) << damaged;
    QTest::newRow("text named .mp4") << QStringLiteral("text.mp4") << int(Kind::VideoFragment) << damaged;
    QTest::newRow("truncated film") << QStringLiteral("truncated.mp4") << int(Kind::VideoFragment) << damaged;
    QTest::newRow("picture of an unknown codec") << QStringLiteral("unknown.mkv") << int(Kind::VideoFragment)
                                                 << QStringLiteral("Формат не поддерживается");
    QTest::newRow("zero-byte sound") << QStringLiteral("zero.mp3") << int(Kind::AudioFragment)
                                     << QStringLiteral("Файл повреждён или это не звук");
}

void TestPlayItem::mediaErrorsInAFewWords()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QString, onStage);
    QFile film(m_film);
    QVERIFY(film.open(QIODevice::ReadOnly));
    const QByteArray whole = film.readAll();
    // The broken file is made in the test folder; each row writes its own, so rows do not disturb
    // each other.
    const QString path = m_dir.filePath(file);
    if (file.startsWith(QLatin1String("zero")))
        QVERIFY(writeFixtureFile(path, QByteArray()));
    else if (file == QLatin1String("text.mp4"))
        QVERIFY(writeFixtureFile(path, "Это не фильм, а письмо.\n"));
    else if (file == QLatin1String("truncated.mp4"))
        QVERIFY(writeFixtureFile(path, whole.left(whole.size() / 2)));
    else if (file == QLatin1String("unknown.mkv")) {
        // A 1-second film without sound, saved under the .mkv name and then changed in place.
        FilmSpec spec;
        spec.seconds = 1;
        spec.sound = false;
        QCOMPARE(makeTestFilm(path, spec), QString());
        QFile made(path);
        QVERIFY(made.open(QIODevice::ReadOnly));
        QByteArray bytes = made.readAll();
        made.close();
        // The same container with a codec no decoder knows.
        QVERIFY(bytes.contains("V_MPEG4/ISO/AVC"));
        bytes.replace("V_MPEG4/ISO/AVC", "V_MPEG4/ISO/ZZZ");
        QVERIFY(writeFixtureFile(path, bytes));
    }
    const QModelIndex item =
        file.isEmpty()
            ? add(QStringLiteral("Бобр"), {{Role::FOU, 0},
                                           {Role::MType, Kind::VideoFragment},
                                           {Role::UIN, QStringLiteral("V2")},
                                           {Role::VideoID, QStringLiteral("F2")},
                                           {Role::ProductUrl, m_db}})
            : add(QStringLiteral("Испорченный"), {{Role::FOU, 1}, {Role::MType, kind}, {Role::UIN, path}});

    // The back-end now and then loses the error of a damaged file and only stalls on it. Either way
    // the failure is told once: a second line of ours is one nobody declared. What GStreamer says
    // on the way depends on how far it got.
    m_player->transport()->setLoadTimeout(2000);
    const WarningGate::Allowance backEnd(backEndComplaint());
    // One ignored message covers one warning, and the pattern accepts any of our three reasons, so
    // only a single warning of ours is allowed.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^(media error \\d+: .+|.+ did not open within 2 s|"
                                                        "the film of \"Бобр\" is missing: .+)$")));
    // true: the item is presented as a scenario slot.
    m_player->playItem(item, true);
    PlayerNotice *notice = m_player->pages()->notice;
    // The wait is long because a stall is reported only after the load timeout, and a damaged file
    // may take the back-end a while to reject.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 15000);
    QCOMPARE(notice->text(), onStage);
    // Whatever the failure had queued still comes in while the test function runs.
    QCoreApplication::processEvents();
    QVERIFY(m_asked.isEmpty());
}

// The back-end now and then only stalls on a damaged file; one that does not open in time is
// worded as damaged.
void TestPlayItem::stalledFileIsTakenForDamaged()
{
    // A 1 ms timeout is printed as 0 s, so the printed seconds are whole seconds rounded down:
    // 2000 ms gives 2 s and 1 ms gives 0 s.
    m_player->transport()->setLoadTimeout(1);
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(m_film + QStringLiteral(" did not open within 0 s")));
    m_player->playItem(add(QStringLiteral("Урок"),
                           {{Role::FOU, 1}, {Role::MType, Kind::VideoFragment}, {Role::UIN, m_film}}),
                       false);
    PlayerNotice *notice = m_player->pages()->notice;
    QTRY_VERIFY(!notice->isHidden());
    QCOMPARE(notice->text(), QStringLiteral("Файл повреждён или это не видео"));
}

void TestPlayItem::missingFileAsksWithoutBlocking()
{
    // No answerer: a real box is shown, found as a child of the form and answered by clicking its
    // buttons.
    MessageSeam::setAnswerer({});
    // The name holds markup, so the box text must show it escaped instead of as bold.
    const QString missing = m_dir.filePath(QStringLiteral("gone <b>.mp4"));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.mp4"));
    // A named pipe that nobody writes to; the box must still appear within the time checked below,
    // and its text treats the pipe as not found.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A first row, so the failing slots are not at row 0 when a row is inserted above them.
    add(QStringLiteral("Первый"), {{Role::FOU, 1}, {Role::MType, Kind::Title}});
    const QModelIndex slot = add(QStringLiteral("Пропавший"),
                                 {{Role::FOU, 1}, {Role::MType, Kind::VideoFragment}, {Role::UIN, missing}});
    const QModelIndex fifo =
        add(QStringLiteral("Канал"), {{Role::FOU, 1}, {Role::MType, Kind::AudioFragment}, {Role::UIN, pipe}});
    const int pageBefore = m_player->pages()->currentPage();

    int asked = 0;
    // Persistent indices follow their rows when a row is inserted above them while the box is
    // open.
    for (const QPersistentModelIndex &index : {QPersistentModelIndex(slot), QPersistentModelIndex(fifo)}) {
        ++asked;
        QElapsedTimer timer;
        timer.start();
        m_player->playItem(index, true);
        // playItem came back while the box is open.
        QMessageBox *box = nullptr;
        // The box is looked up anew on each try until it is both made and visible.
        QTRY_VERIFY((box = m_form->findChild<QMessageBox *>()) && box->isVisible());
        // playItem must return while the box is still open, so the timer only measures how long
        // the box took to appear.
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(box->windowTitle(), QStringLiteral("Внимание!"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        // Ignore is the default button, so pressing Enter leaves the slot as it is.
        QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Ignore));
        const QString path = index.data(Role::UIN).toString();
        QCOMPARE(box->text(),
                 QStringLiteral("Файл не найден:<br><b>") + path.toHtmlEscaped() +
                     QStringLiteral("</b><br> Попробуйте открыть его заново или заменить другим файлом."));
        // A slot that failed to open does not change the page that is shown.
        QCOMPARE(m_player->pages()->currentPage(), pageBefore);
        // A slot is put before it meanwhile; Open still replaces the file of the one that failed.
        const QPersistentModelIndex failed(index);
        m_model->insertRow(0, new QStandardItem(QStringLiteral("Новый")));
        box->button(QMessageBox::Open)->click();
        // The scenario counts one replacement per loop, so after the second box there are two.
        QTRY_COMPARE(m_scenario->replaced.size(), asked);
        // The index handed to the scenario is the failed slot's, even though it moved down a row.
        QCOMPARE(m_scenario->replaced.last(), failed);
        QCOMPARE(m_scenario->replaced.last().data(Role::UIN).toString(), path);
        QTRY_VERIFY(!m_form->findChild<QMessageBox *>());
    }
    // Neither failed slot leaves a medium loaded.
    QVERIFY(m_player->transport()->mediumName().isEmpty());
}

void TestPlayItem::unavailableSlotSkippedWhileScenarioPlays_data()
{
    QTest::addColumn<bool>("playsScenario");
    QTest::addColumn<QVariant>("mark");
    // The mark is given as 1 and as true, and both must be read as unavailable.
    QTest::newRow("scenario plays, marked 1") << true << QVariant(1);
    QTest::newRow("scenario plays, marked true") << true << QVariant(true);
    QTest::newRow("by hand") << false << QVariant(1);
}

void TestPlayItem::unavailableSlotSkippedWhileScenarioPlays()
{
    QFETCH(bool, playsScenario);
    QFETCH(QVariant, mark);
    m_scenario->plays = playsScenario;
    const QModelIndex slot =
        add(QStringLiteral("Пропавший"), {{Role::FOU, 1},
                                          {Role::MType, Kind::VideoFragment},
                                          {Role::UIN, m_dir.filePath(QStringLiteral("x.mp4"))},
                                          {Role::available, mark}});
    // Presented as a scenario slot; while the scenario plays, the slot is skipped with one advance
    // and no box, and by hand the user is asked once.
    m_player->playItem(slot, true);
    QCOMPARE(m_scenario->advances, playsScenario ? 1 : 0);
    QCOMPARE(m_asked.size(), playsScenario ? 0 : 1);
}

void TestPlayItem::fragmentEndAdvancesScenario_data()
{
    QTest::addColumn<bool>("fromScenario");
    QTest::addColumn<bool>("playsScenario");
    QTest::addColumn<int>("advances");
    // The scenario advances at a fragment's end only when the slot came from the scenario and the
    // scenario is playing.
    QTest::newRow("scenario slot, toggle on") << true << true << 1;
    QTest::newRow("scenario slot, toggle off") << true << false << 0;
    QTest::newRow("library item, toggle on") << false << true << 0;
}

void TestPlayItem::fragmentEndAdvancesScenario()
{
    QFETCH(bool, fromScenario);
    QFETCH(bool, playsScenario);
    QFETCH(int, advances);
    m_scenario->plays = playsScenario;
    QSignalSpy ended(m_player->transport(), &Transport::fragmentEnded);
    // A 1-second fragment, so fragmentEnded comes soon after playback starts.
    m_player->playItem(add(QStringLiteral("Урок"), {{Role::FOU, 1},
                                                    {Role::MType, Kind::VideoFragment},
                                                    {Role::UIN, m_film},
                                                    {Role::TimeIn, QStringLiteral("0:00:00")},
                                                    {Role::TimeOut, QStringLiteral("0:00:01")}}),
                       fromScenario);
    QVERIFY(ended.wait(10000));
    QCOMPARE(m_scenario->advances, advances);
}

void TestPlayItem::soundIsNotWrittenBesideTheProgram()
{
    // The folder is the application path; its listing is taken before playing to show that the
    // sound leaves no file there.
    const QString before =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(','));
    m_player->playItem(add(QStringLiteral("Пение"), {{Role::FOU, 0},
                                                     {Role::MType, Kind::AudioFragment},
                                                     {Role::UIN, QStringLiteral("A1")},
                                                     {Role::ProductUrl, m_db},
                                                     {Role::TimeIn, QStringLiteral("0:00:00.500")},
                                                     {Role::TimeOut, QStringLiteral("0:00:01")}}),
                       false);
    // Made after playItem; the fragment lasts half a second, so it ends well after the spy is in
    // place.
    QSignalSpy ended(m_player->transport(), &Transport::fragmentEnded);
    QVERIFY(ended.wait(10000));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(',')),
             before);
    // No tmp folder under the application path either.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("tmp"))));
}

// The sound is handed to the back-end under an address of the program's own, read from the
// collection as it plays: no file of it exists anywhere, and every start reads it afresh.
void TestPlayItem::soundPlaysFromTheCollection()
{
    // Each start must get an address never used before, which is how each start reads the sound
    // afresh.
    QSet<QUrl> played;
    for (int time = 0; time < 3; ++time) {
        m_player->playItem(add(QStringLiteral("Пение"), {{Role::FOU, 0},
                                                         {Role::MType, Kind::AudioFragment},
                                                         {Role::UIN, QStringLiteral("A1")},
                                                         {Role::ProductUrl, m_db},
                                                         {Role::TimeIn, QStringLiteral("0:00:00.500")},
                                                         {Role::TimeOut, QStringLiteral("0:00:02")}}),
                           false);
        QMediaPlayer *player = m_player->transport()->player();
        const QUrl url = player->media().request().url();
        // The program's own scheme, not a file address, so the sound is served from the
        // collection.
        QCOMPARE(url.scheme(), QStringLiteral("loventa-sound"));
        QVERIFY(!played.contains(url));
        played.insert(url);
        QTRY_COMPARE(player->state(), QMediaPlayer::PlayingState);
        QTRY_VERIFY(player->position() > 500);
        // Unloaded before the next start, so each loop begins with no medium loaded.
        m_player->transport()->unload();
    }
}

void TestPlayItem::htmlStaysLocal()
{
    m_player->playItem(
        add(QStringLiteral("Зоны"), {{Role::FOU, 1}, {Role::MType, Kind::Html}, {Role::UIN, m_html}}), false);
    // The view's loadResource is asked directly below, so the checks hold whatever the page
    // happens to reference.
    LocalHtmlView *view = m_player->pages()->htmlView;
    QCOMPARE(view->document()->metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Зоны"));
    // The picture beside the page resolves relative to it and gives its bytes.
    QVERIFY(view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("map.png")))
                .toByteArray()
                .size() > 0);
    // Remote images give nothing, whether by http or by ftp.
    QVERIFY(view->loadResource(QTextDocument::ImageResource,
                               QUrl(QStringLiteral("http://example.org/tracker.png")))
                .isNull());
    QVERIFY(view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("ftp://example.org/a.png")))
                .isNull());
    // The page's own file, asked for as an HTML resource, gives nothing as well, so only images
    // are loaded.
    QVERIFY(view->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(m_html)).isNull());
    // A link leads nowhere: the document stays.
    QVERIFY(!view->openLinks());
    QVERIFY(!view->openExternalLinks());
    // A click on a link is emitted by hand; the document must stay as it was.
    emit view->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    QVERIFY(view->toPlainText().contains(QStringLiteral("Природные зоны")));
}

void TestPlayItem::viewTitleAndHtml()
{
    // The heading of the item shown before does not stay above a title or a document.
    m_player->playItem(
        add(QStringLiteral("Берёза"), {{Role::FOU, 1}, {Role::MType, Kind::Image}, {Role::UIN, m_picture}}),
        false);
    // The heading that an image leaves behind, which the title must clear.
    QCOMPARE(child<QLabel>("labPlayTitle")->text(), QStringLiteral("Берёза"));
    // A title with no roles shows the item text with its markup.
    m_player->viewTitle(add(QStringLiteral("<i>Итоги</i>"), {}));
    QCOMPARE(m_player->pages()->currentPage(), int(PlayerPages::Title));
    QCOMPARE(m_player->pages()->TitleView->text(), QStringLiteral("<i>Итоги</i>"));
    // The panel above the player is hidden on the title page.
    QVERIFY(!shown("titlePlayerWidget_2"));
    QCOMPARE(child<QLabel>("labPlayTitle")->text(), QString());
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(QStringLiteral("cannot show ") +
                                                      m_dir.filePath(QStringLiteral("none.html")) +
                                                      QStringLiteral(": no such file")));
    // A page that does not exist: the media page shows a notice, and the warning names the path.
    m_player->viewHTML(
        add(QStringLiteral("Нет"), {{Role::UIN, m_dir.filePath(QStringLiteral("none.html"))}}));
    QCOMPARE(m_player->pages()->currentPage(), int(PlayerPages::Media));
    QVERIFY(!m_player->pages()->notice->isHidden());
    // A page that exists hides the notice and puts its name in the heading.
    m_player->viewHTML(add(QStringLiteral("Зоны"), {{Role::UIN, m_html}}));
    QVERIFY(m_player->pages()->notice->isHidden());
    QCOMPARE(child<QLabel>("labPlayTitle")->text(), QStringLiteral("Зоны"));
    QVERIFY(m_player->pages()->htmlView->toPlainText().contains(QStringLiteral("Природные зоны")));
}

void TestPlayItem::pageDecidesControls_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("transport");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("quiz");
    // The picture page keeps the transport and panel, as for the cover of a sound; the title page
    // hides both, and the question page shows only the quiz buttons.
    QTest::newRow("video") << 0 << true << true << false;
    QTest::newRow("picture") << 1 << true << true << false;
    QTest::newRow("title") << 2 << false << false << false;
    QTest::newRow("question") << 3 << false << false << true;
    QTest::newRow("sound or HTML") << 4 << true << true << false;
}

void TestPlayItem::pageDecidesControls()
{
    QFETCH(int, page);
    QFETCH(bool, transport);
    QFETCH(bool, panel);
    QFETCH(bool, quiz);
    // Another page is shown first (2, or 0 when the row's page is 2), so showing the row's page is
    // a real switch and not a call that repeats the current page.
    m_player->pages()->showPage(PlayerPages::Page(page == 0 ? 2 : 0));
    m_player->pages()->showPage(PlayerPages::Page(page));
    for (const char *name : {"playButton", "stopButton_2", "positionSlider", "muteButton_2", "label_time_3"})
        QCOMPARE(shown(name), transport);
    QCOMPARE(shown("titlePlayerWidget_2"), panel);
    QCOMPARE(shown("tbShowQuiz"), quiz);
    QCOMPARE(shown("tbShowQuiz_2"), quiz);
    // The check button stays hidden on every page.
    QVERIFY(!shown("tbCheckQuiz"));
}

LOVENTA_TEST_MAIN(TestPlayItem)
#include "tst_playitem.moc"
