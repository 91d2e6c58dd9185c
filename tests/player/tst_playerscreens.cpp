/*
 * Drives the player pane inside the real main-window form, loaded from its .ui file, with screens
 * that the test lists itself through FakeScreens. init loads a fresh form and hooks a resize
 * counter onto the pane. Each test then calls start with its screen layout, which builds the
 * PlayerController over the form and shows it, and cleanup deletes the form. The tests press the
 * form's buttons and keys, then read the controller's PlayerScreens and PlayerPages, the dock's
 * floating state and which buttons are hidden.
 */
#include <QAbstractButton>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsView>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QtTest>

#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "mediafixture.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/playerscreens.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "playertestdoubles.h"
#include "store/collectionstore.h"
#include "testmain.h"

namespace {

// The two screens sit side by side and differ in size, so fullScreenGeometry shows which one the
// pane fills.
const QRect firstScreen(0, 0, 1280, 800);
const QRect secondScreen(1280, 0, 1024, 768);

// Counts the events of one type that reach a widget past the filters installed after it.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type)
        : m_type(type)
    {
    }
    // Returning false lets every event, counted or not, go on to its target.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }
    // Read and reset by the test directly.
    int count = 0;

private:
    QEvent::Type m_type;
};

} // namespace

// The player pane's views and screens in the real form, with screens the test places itself.
class TestPlayerScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneScreenNeverOffersTheSecond();
    void secondScreenAndBack();
    void screensComeAndGo();
    void paneOnAScreenThatGoesComesBack();
    void escapeLeavesFullScreen();
    void doubleClickOnVideo_data();
    void doubleClickOnVideo();
    void resizeReachesThePane();
    void controlPanels_data();
    void controlPanels();
    void mainWindowFullScreen();
    void videoFitsTheView();

private:
    void start(const QVector<QRect> &screens);
    template <typename T> T *child(const char *name) const
    {
        return m_form->findChild<T *>(QString::fromLatin1(name));
    }
    bool shown(const char *name) const { return !child<QWidget>(name)->isHidden(); }
    QDockWidget *pane() const { return child<QDockWidget>("playerDockWidget"); }

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<CollectionStore> m_store;
    std::unique_ptr<FakeScreens> m_screens;
    FakeScenario m_scenario;
    QMainWindow *m_form = nullptr;
    PlayerController *m_player = nullptr;
    // One counter serves all tests; init resets it and installs it on each new form's pane.
    EventCounter m_resizes{QEvent::Resize};
};

void TestPlayerScreens::init()
{
    m_context = std::make_unique<AppContext>();
    m_context->fonts = AppFonts::fallback();
    m_store = std::make_unique<CollectionStore>();
    // The form file is expected beside the test executable, and without it the test fails at the
    // open check.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/MediaEditorMain4.ui"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QUiLoader loader;
    m_form = qobject_cast<QMainWindow *>(loader.load(&file));
    QVERIFY(m_form);
    m_resizes.count = 0;
    // Installed before start builds the player, which the resize test relies on.
    pane()->installEventFilter(&m_resizes);
}

void TestPlayerScreens::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

// Call once per test, after init. It swaps in the fake screen list, builds the controller over the
// widgets resolved from the form, and waits until the form is active so that later key clicks
// reach it.
void TestPlayerScreens::start(const QVector<QRect> &screens)
{
    m_screens = std::make_unique<FakeScreens>(screens);
    m_context->screens = m_screens.get();
    const FormWidgets widgets = FormWidgets::resolve(m_form, nullptr);
    m_player = new PlayerController(*m_context, *m_store, m_form, widgets.player, widgets.window.playerDock,
                                    &m_scenario, *new ActionRegistry(m_form, m_form), m_form);
    m_form->resize(1200, 760);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestPlayerScreens::oneScreenNeverOffersTheSecond()
{
    start({firstScreen});
    // Both full-screen buttons toggle: here the second one enters and the first one leaves. The
    // second round checks that leaving does not bring back the second-screen buttons.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(!shown("btnFull2Screen"));
        QVERIFY(!shown("btnFull2Screen_2"));
        child<QAbstractButton>("btnFullScreen_2")->click();
        QVERIFY(m_player->screens()->isPlayerFullScreen());
        QCOMPARE(m_player->screens()->fullScreenGeometry(), firstScreen);
        QVERIFY(!shown("btnFull2Screen"));
        child<QAbstractButton>("btnFullScreen")->click();
        QVERIFY(!m_player->screens()->isPlayerFullScreen());
    }
}

// On the second screen the pane floats, both second-screen buttons hide and both full-screen
// buttons switch glyph. playerFullScreen(false) returns false, docks the pane again and restores
// the buttons and glyph.
void TestPlayerScreens::secondScreenAndBack()
{
    start({firstScreen, secondScreen});
    QVERIFY(shown("btnFull2Screen"));
    QVERIFY(shown("btnFull2Screen_2"));
    child<QAbstractButton>("btnFull2Screen_2")->click();
    PlayerScreens *screens = m_player->screens();
    QVERIFY(screens->isPlayerFullScreen());
    QVERIFY(pane()->isFloating());
    QCOMPARE(screens->fullScreenGeometry(), secondScreen);
    QVERIFY(!shown("btnFull2Screen"));
    QVERIFY(!shown("btnFull2Screen_2"));
    QCOMPARE(child<QAbstractButton>("btnFullScreen")->text(), QString(QChar(0xF294)));
    QCOMPARE(child<QAbstractButton>("btnFullScreen_2")->text(), QString(QChar(0xF294)));

    QVERIFY(!screens->playerFullScreen(false));
    QVERIFY(!pane()->isFloating());
    QVERIFY(!pane()->isFullScreen());
    QVERIFY(shown("btnFull2Screen"));
    QVERIFY(shown("btnFull2Screen_2"));
    QCOMPARE(child<QAbstractButton>("btnFullScreen")->text(), QString(QChar(0xF293)));
}

// Button visibility follows setScreens at once, in both directions.
void TestPlayerScreens::screensComeAndGo()
{
    start({firstScreen});
    QVERIFY(!shown("btnFull2Screen"));
    m_screens->setScreens({firstScreen, secondScreen});
    QVERIFY(shown("btnFull2Screen"));
    QVERIFY(shown("btnFull2Screen_2"));
    m_screens->setScreens({firstScreen});
    QVERIFY(!shown("btnFull2Screen"));
    QVERIFY(!shown("btnFull2Screen_2"));
}

void TestPlayerScreens::paneOnAScreenThatGoesComesBack()
{
    start({firstScreen, secondScreen});
    child<QAbstractButton>("btnFull2Screen")->click();
    QVERIFY(m_player->screens()->isPlayerFullScreen());
    // The first screen changing leaves the pane where it is.
    m_screens->setScreens({QRect(0, 0, 1920, 1080), secondScreen});
    QVERIFY(m_player->screens()->isPlayerFullScreen());
    QVERIFY(!shown("btnFull2Screen"));
    // With the second screen gone, the pane leaves full screen and docks, and the second-screen
    // button stays hidden because only one screen remains.
    m_screens->setScreens({QRect(0, 0, 1920, 1080)});
    QVERIFY(!m_player->screens()->isPlayerFullScreen());
    QVERIFY(!pane()->isFloating());
    QVERIFY(!shown("btnFull2Screen"));
}

void TestPlayerScreens::escapeLeavesFullScreen()
{
    start({firstScreen, secondScreen});
    child<QAbstractButton>("btnFullScreen")->click();
    QVERIFY(m_player->screens()->isPlayerFullScreen());
    // With a second screen there, the first-screen button still fills the first.
    QCOMPARE(m_player->screens()->fullScreenGeometry(), firstScreen);
    QTest::keyClick(m_form, Qt::Key_Escape);
    // Polled, because leaving full screen may complete after the key event returns.
    QTRY_VERIFY(!m_player->screens()->isPlayerFullScreen());
    QVERIFY(!pane()->isFloating());
    // Docked, Escape does nothing to the pane.
    QTest::keyClick(m_form, Qt::Key_Escape);
    QVERIFY(!pane()->isFloating());
}

// Page 0 is the video page, where the click goes to the graphics view's viewport because that
// widget receives the view's mouse events. On page 2 the click goes to whatever the page stack
// shows. Only the left button toggles.
void TestPlayerScreens::doubleClickOnVideo_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("left on the video") << 0 << int(Qt::LeftButton) << true;
    QTest::newRow("right on the video") << 0 << int(Qt::RightButton) << false;
    QTest::newRow("left on a title") << 2 << int(Qt::LeftButton) << true;
}

void TestPlayerScreens::doubleClickOnVideo()
{
    QFETCH(int, page);
    QFETCH(int, button);
    QFETCH(bool, toggles);
    start({firstScreen});
    m_player->pages()->showPage(PlayerPages::Page(page));
    QWidget *target = page == 0 ? m_player->pages()->videoGraphicsView()->viewport()
                                : m_player->pages()->stack()->currentWidget();
    QTest::mouseDClick(target, Qt::MouseButton(button), Qt::NoModifier, target->rect().center());
    QCOMPARE(m_player->screens()->isPlayerFullScreen(), toggles);
    if (toggles) {
        // A second left double-click leaves full screen again.
        QTest::mouseDClick(target, Qt::MouseButton(button), Qt::NoModifier, target->rect().center());
        QVERIFY(!m_player->screens()->isPlayerFullScreen());
    }
}

// A floating pane is resized by the window system, so both the counter and the final size are
// polled.
void TestPlayerScreens::resizeReachesThePane()
{
    // The counter was installed before the player's own filter, so it sees only what that
    // filter passes on.
    start({firstScreen});
    const int before = m_resizes.count;
    pane()->setFloating(true);
    pane()->resize(640, 480);
    QTRY_VERIFY(m_resizes.count > before);
    QTRY_COMPARE(pane()->size(), QSize(640, 480));
}

// After F5 brings the controls back, pages 0 and 1 also bring back the second panel, while pages 3
// and 4 leave it hidden.
void TestPlayerScreens::controlPanels_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("secondPanel");
    QTest::newRow("video page") << 0 << true;
    QTest::newRow("picture page") << 1 << true;
    QTest::newRow("question page") << 3 << false;
    QTest::newRow("sound page") << 4 << false;
}

void TestPlayerScreens::controlPanels()
{
    QFETCH(int, page);
    QFETCH(bool, secondPanel);
    start({firstScreen});
    m_player->pages()->showPage(PlayerPages::Page(page));
    // The first F5 hides the controls and unchecks the toggle button, and the second F5 shows them
    // again.
    QTest::keyClick(m_form, Qt::Key_F5);
    QVERIFY(!child<QAbstractButton>("btnPlayerCtrlVis")->isChecked());
    QVERIFY(!shown("playerControl"));
    QVERIFY(!shown("titlePlayerWidget_2"));
    QTest::keyClick(m_form, Qt::Key_F5);
    QVERIFY(shown("playerControl"));
    QCOMPARE(shown("titlePlayerWidget_2"), secondPanel);
}

// F11 takes the main window into and out of full screen while the player pane stays full screen,
// and the window returns to maximized rather than normal.
void TestPlayerScreens::mainWindowFullScreen()
{
    start({firstScreen});
    m_form->showMaximized();
    child<QAbstractButton>("btnFullScreen")->click();
    QVERIFY(pane()->isFloating());
    QTest::keyClick(m_form, Qt::Key_F11);
    QTRY_VERIFY(m_form->isFullScreen());
    QVERIFY(m_player->screens()->isPlayerFullScreen());
    QTest::keyClick(m_form, Qt::Key_F11);
    QTRY_VERIFY(!m_form->isFullScreen());
    QVERIFY(m_form->isMaximized());
}

// Makes a real 320 by 120 film with makeTestFilm, which returns an empty string on success. The
// test loads the film and waits up to ten seconds for the video item to report its size.
void TestPlayerScreens::videoFitsTheView()
{
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("wide.mp4"));
    FilmSpec spec;
    spec.size = QSize(320, 120);
    spec.seconds = 1;
    QCOMPARE(makeTestFilm(film, spec), QString());
    start({firstScreen});
    VideoFrameItem *video = m_player->pages()->videoView;
    QSignalSpy sized(video, &VideoFrameItem::sizeChanged);
    m_player->transport()->loadFile(film, {0, 0, false});
    QVERIFY(sized.wait(10000));
    QGraphicsView *view = m_player->pages()->videoGraphicsView();
    // Maps the item's scene rectangle into viewport pixels. It must lie inside the viewport,
    // allowing one pixel of rounding, and match the viewport's width or height within six pixels.
    auto fits = [view, video] {
        const QRect shown = view->mapFromScene(video->sceneBoundingRect()).boundingRect();
        const QRect room = view->viewport()->rect();
        // Whole, and touching the view's edges one way (fitting leaves a margin of two pixels).
        return room.adjusted(-1, -1, 1, 1).contains(shown) &&
               (qAbs(shown.width() - room.width()) <= 6 || qAbs(shown.height() - room.height()) <= 6);
    };
    QTRY_VERIFY(fits());
    // Hiding the panels gives the view more room; the video follows.
    const QSize before = view->viewport()->size();
    // Hides the control panels, as in controlPanels.
    QTest::keyClick(m_form, Qt::Key_F5);
    QTRY_VERIFY(view->viewport()->size() != before);
    QTRY_VERIFY(fits());
}

LOVENTA_TEST_MAIN(TestPlayerScreens)
#include "tst_playerscreens.moc"
