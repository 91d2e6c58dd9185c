#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "mediafixture.h"
#include "player/playercontroller.h"
#include "player/playerscreens.h"
#include "player/transport.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/list/slotdialogs.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

// The player in the assembled window: the library's lists present their items through it, and
// its keys and handlers work as the form and the remote control reach them.
class TestPlayerWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void doubleClickPresents_data();
    void doubleClickPresents();
    void keysAndHandlers();
    void scenarioGoesOnAtTheOutPoint();
    void missingFileOfASlotIsReplaced();

private:
    // Films of that length made in the test's folder; their paths, none when one could not be made.
    QStringList films(const QStringList &names, double seconds);
    // Empties the scenario and adds slots made from the files, as the add-files action does, and
    // waits for their lengths.
    void newScenario(const QStringList &paths);
    // The two films the scenario plays through.
    QStringList m_scenarioFilms;

    template <typename T> T *child(const char *name) const
    {
        return m_app->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }
    bool shown(const char *name) const { return !child<QWidget>(name)->isHidden(); }

    QTemporaryDir m_dir;
    LoventaApp *m_app = nullptr;
};

void TestPlayerWindow::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    QSettings().clear();
    QVERIFY(linkDataFiles(m_dir.path()));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("dbs/video")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("mediahtml/zones")));
    FilmSpec spec;
    spec.seconds = 3;
    QCOMPARE(makeTestFilm(m_dir.filePath(QStringLiteral("dbs/video/F1.mp4")), spec), QString());
    // Made before anything plays: encoding holds the window's thread, which a film an earlier test
    // left loaded may need meanwhile (the back-end warns when it waits for it over a second).
    m_scenarioFilms = films({QStringLiteral("first.mp4"), QStringLiteral("second.mp4")}, 1.5);
    QFile html(m_dir.filePath(QStringLiteral("mediahtml/zones/zones.html")));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write("<html><head><title>Зоны</title></head><body><p>Тундра</p></body></html>");
    html.close();

    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Природа");
    c.films = {
        {QStringLiteral("F1"), QStringLiteral("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:03"), {}, {}}};
    c.videos = {{QStringLiteral("V1"),
                 QStringLiteral("F1"),
                 QStringLiteral("Белка"),
                 QStringLiteral("0:00:01"),
                 QStringLiteral("0:00:02"),
                 QStringLiteral("0:00:01"),
                 {},
                 {}}};
    c.images = {{QStringLiteral("I1"), QStringLiteral("Берёза"), picture(40, 30, "PNG", Qt::green)}};
    c.texts = {{QStringLiteral("T1"), QStringLiteral("<b>Глава 1</b>"), {}, {}}};
    c.quizzes = {{QStringLiteral("Q1"), QStringLiteral("Кто живёт в лесу?"), QStringLiteral("Лиса\nКит"),
                  QStringLiteral("Лиса"), 0}};
    QCOMPARE(writeCollection(m_dir.filePath(QStringLiteral("dbs/one.db")), c), QString());
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    m_app = new LoventaApp(nullptr, m_dir.path());
    QCOMPARE(m_app->start({}), std::nullopt);
    QVERIFY(waitUntilLoaded(m_app->ui()->collections()));
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
}

void TestPlayerWindow::cleanupTestCase()
{
    // A film still opening needs the main thread to start its picture; the window deleted under it
    // keeps the back-end waiting a second, and it says so.
    QTRY_VERIFY(m_app->ui()->player()->transport()->player()->mediaStatus() != QMediaPlayer::LoadingMedia);
    delete m_app;
    MessageSeam::setAnswerer({});
}

void TestPlayerWindow::cleanup()
{
    // A failed case may leave answerers that refer to its own locals.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    MessageSeam::setFileAnswerer({});
}

void TestPlayerWindow::doubleClickPresents_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("transport");
    QTest::newRow("video fragment") << int(Section::Video) << 0 << true;
    QTest::newRow("image") << int(Section::Images) << 1 << false;
    QTest::newRow("title") << int(Section::Titles) << 2 << false;
    QTest::newRow("question") << int(Section::Questions) << 3 << false;
    QTest::newRow("HTML material") << int(Section::Html) << 4 << false;
    QTest::newRow("film") << int(Section::Films) << 0 << true;
}

void TestPlayerWindow::doubleClickPresents()
{
    QFETCH(int, section);
    QFETCH(int, page);
    QFETCH(bool, transport);
    MainUi *ui = m_app->ui();
    ui->library()->stack()->setCurrentIndex(section);
    QListView *view = ui->library()->view(section);
    QTRY_VERIFY(view->isVisible());
    const QModelIndex first = view->model()->index(0, 0);
    QVERIFY(first.isValid());
    const QPoint at = view->visualRect(first).center();
    // A double-click is a press, a release and a double-click event.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(child<QStackedWidget>("playerStackedWidget")->currentIndex(), page);
    QCOMPARE(shown("playButton_2"), transport);
    QCOMPARE(shown("positionSlider"), transport);
    QVERIFY(!ui->isScnsPl());
    if (section == Section::Video) {
        QCOMPARE(child<QLabel>("labPlayTitle")->text(), QStringLiteral("Белка"));
        QCOMPARE(ui->timeIN(), 1000);
        QCOMPARE(ui->timeOut(), 2000);
        QTRY_COMPARE(ui->player()->transport()->player()->state(), QMediaPlayer::PlayingState);
    }
    if (section == Section::Questions) {
        QVERIFY(shown("tbShowQuiz"));
        QVERIFY(shown("tbShowQuiz_2"));
    }
}

void TestPlayerWindow::keysAndHandlers()
{
    MainUi *ui = m_app->ui();
    ui->library()->stack()->setCurrentIndex(Section::Video);
    ui->playItem(ui->model(Section::Video)->index(0, 0), ui->library()->view(Section::Video));
    QTRY_COMPARE(ui->player()->transport()->player()->state(), QMediaPlayer::PlayingState);
    auto *video = child<QGraphicsView>("PlayerGraphicsView");
    QVERIFY(QTest::qWaitForWindowActive(m_app->mainWindow()));
    child<QAbstractButton>("playButton_2")->click();
    QTRY_COMPARE(ui->player()->transport()->player()->state(), QMediaPlayer::PausedState);
    QCOMPARE(ui->play(), QStringLiteral("Play"));
    QCOMPARE(ui->play(), QStringLiteral("Pause"));
    QCOMPARE(ui->stop(), QStringLiteral("Stop"));
    QTRY_COMPARE(ui->player()->transport()->player()->position(), 1000);

    // "m" anywhere in the window but a text field mutes.
    QTest::keyClick(video, Qt::Key_M);
    QVERIFY(ui->player()->transport()->player()->isMuted());
    ui->mutevolume();
    QVERIFY(!ui->player()->transport()->player()->isMuted());

    // A view that is none of the window's playing lists presents nothing.
    QListView stranger;
    stranger.setModel(ui->model(Section::Images));
    ui->playItem(ui->model(Section::Images)->index(0, 0), &stranger);
    ui->playItem(ui->model(Section::Titles)->index(0, 0), ui->library()->view(Section::Titles));
    QCOMPARE(child<QStackedWidget>("playerStackedWidget")->currentIndex(), 0);

    // The remote clicks the full-screen button and then asks where the pane is.
    child<QAbstractButton>("btnFullScreen")->click();
    QVERIFY(ui->player()->screens()->isPlayerFullScreen());
    child<QAbstractButton>("btnFullScreen")->click();
    QVERIFY(!ui->player()->screens()->isPlayerFullScreen());
}

QStringList TestPlayerWindow::films(const QStringList &names, double seconds)
{
    FilmSpec spec;
    spec.seconds = seconds;
    QStringList paths;
    for (const QString &name : names) {
        paths << m_dir.filePath(name);
        const QString error = makeTestFilm(paths.last(), spec);
        if (!error.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return {};
        }
    }
    return paths;
}

void TestPlayerWindow::newScenario(const QStringList &paths)
{
    MainUi *ui = m_app->ui();
    ui->clearScns();
    // One step for all of them: the scenario takes no other edit while one is under way.
    ui->scenario()->dialogs()->addFiles(paths);
    QTRY_COMPARE_WITH_TIMEOUT(ui->scenario()->model()->rowCount(), paths.size(), 30000);
    // Edits do not wait for the lengths, but the out points are the lengths.
    QTRY_VERIFY_WITH_TIMEOUT(!ui->scenario()->busy() && ui->scenario()->editor()->lengthsPending() == 0,
                             30000);
}

void TestPlayerWindow::scenarioGoesOnAtTheOutPoint()
{
    MainUi *ui = m_app->ui();
    const QStringList paths = m_scenarioFilms;
    QCOMPARE(paths.size(), 2);
    const QString first = paths.at(0);
    const QString second = paths.at(1);
    newScenario(paths);
    child<QAbstractButton>("tbPlayScns_2")->click();
    QVERIFY(ui->playsScenario());

    QSignalSpy ended(ui->player()->transport(), &Transport::fragmentEnded);
    ui->scenario()->view()->setCurrentIndex(ui->scenario()->model()->index(0, 0));
    ui->scenario()->present(ui->scenario()->model()->index(0, 0), ui->scenario()->view());
    QVERIFY(ui->isScnsPl());
    QCOMPARE(ui->player()->transport()->mediumName(), first);
    // At the first slot's out point the scenario moves on and the second slot plays.
    QVERIFY(ended.wait(10000));
    QTRY_COMPARE(ui->scenario()->view()->currentIndex().row(), 1);
    QCOMPARE(ui->player()->transport()->mediumName(), second);
    QTRY_COMPARE(ui->player()->transport()->player()->state(), QMediaPlayer::PlayingState);
    child<QAbstractButton>("tbPlayScns")->click();
    QVERIFY(!ui->playsScenario());
}

void TestPlayerWindow::missingFileOfASlotIsReplaced()
{
    MainUi *ui = m_app->ui();
    const QStringList paths =
        films({QStringLiteral("kept.mp4"), QStringLiteral("gone.mp4"), QStringLiteral("other.mp4")}, 1);
    QCOMPARE(paths.size(), 3);
    const QString kept = paths.at(0);
    const QString gone = paths.at(1);
    const QString other = paths.at(2);
    newScenario({kept, gone});
    QVERIFY(QFile::remove(gone));

    QList<MessageRequest> asked;
    QList<FileRequest> chosen;
    MessageSeam::setAnswerer([&asked](const MessageRequest &request) {
        asked << request;
        return QMessageBox::Open;
    });
    MessageSeam::setFileAnswerer([&chosen, other](const FileRequest &request) {
        chosen << request;
        return QStringList{other};
    });
    // The first slot is selected; the one that failed is the one replaced.
    ui->scenario()->view()->setCurrentIndex(ui->scenario()->model()->index(0, 0));
    ui->playItem(ui->scenario()->model()->index(1, 0), ui->scenario()->view());
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().text.contains(gone));
    QTRY_COMPARE(chosen.size(), 1);
    QTRY_COMPARE(ui->scenario()->model()->index(1, 0).data(Role::UIN).toString(), other);
    QCOMPARE(ui->scenario()->model()->index(0, 0).data(Role::UIN).toString(), kept);
}

LOVENTA_TEST_MAIN(TestPlayerWindow)
#include "tst_playerwindow.moc"
