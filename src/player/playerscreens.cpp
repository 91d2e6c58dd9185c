/*
 * Drives how the player pane is shown. It wires four registry actions, an Escape shortcut and two
 * event filters to the dock pane, its graphics view and the main window. centrVideo is run on the
 * video item's size changes, on viewport resizes and after every full-screen switch, and it caches
 * the last fit so that repeated calls cost nothing. Going full screen floats the pane, moves it
 * onto the screen rectangle kept in m_fullRect and enables Escape; leaving undoes those steps. The
 * screen provider's change signal is checked against m_fullRect, so a pane whose screen disappears
 * returns to the window.
 */
#include "player/playerscreens.h"

#include <QAction>
#include <QDockWidget>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QWindow>

#include "common/actionregistry.h"
#include "common/screenprovider.h"
#include "player/eventfilterplayerclass.h"
#include "player/playerpages.h"
#include "player/videoframeitem.h"

namespace {

const QChar fullGlyph(0xF294);
const QChar dockedGlyph(0xF293);

// The action starts with dockedGlyph, which matches setFullGlyph(false); setFullGlyph later swaps
// the icon text and text as the pane enters or leaves full screen.
ActionSpec fullSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("player.fullScreen");
    spec.text = QString::fromUtf8("Плеер во весь экран");
    spec.glyph = QString(dockedGlyph);
    spec.toolTip = QString::fromUtf8("Плеер во весь экран");
    return spec;
}

// The action is always registered; showSecondScreenButtons shows or hides it as screens come and
// go.
ActionSpec secondScreenSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("player.secondScreen");
    spec.text = QString::fromUtf8("Плеер во весь экран на втором мониторе");
    spec.glyph = QString(QChar(0xF37A));
    spec.toolTip = QString::fromUtf8("Плеер во весь экран на втором мониторе");
    return spec;
}

// The panels are shown at start.
ActionSpec controlsSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("player.controls");
    spec.text = QString::fromUtf8("Панели управления");
    spec.glyph = QString(QChar(0xF62E));
    spec.toolTip = QString::fromUtf8("Показать или скрыть панели управления (F5)");
    spec.shortcut = QKeySequence(Qt::Key_F5);
    // Checkable so that its checked state is the panels' visibility: the constructor checks it,
    // triggered passes it to showhidePlayerCtrl, and followPage reads it back.
    spec.checkable = true;
    return spec;
}

// Acts on the main window, not the pane; MainFullScr handles it.
ActionSpec windowSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("window.fullScreen");
    spec.text = QString::fromUtf8("Окно во весь экран");
    spec.toolTip = QString::fromUtf8("Главное окно во весь экран или обратно (F11)");
    spec.shortcut = QKeySequence(Qt::Key_F11);
    return spec;
}

// Keeps the video fitted when the view itself changes size (the panels shown or hidden), which
// the pane's own resize does not tell.
class ViewResizeFilter : public QObject
{
public:
    ViewResizeFilter(PlayerScreens *screens, QObject *parent)
        : QObject(parent)
        , m_screens(screens)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_screens->centrVideo();
        // Returning false lets the viewport still handle its resize; the filter only watches.
        return false;
    }

private:
    PlayerScreens *m_screens;
};

} // namespace

// Any widget in ScreenWidgets may be null, and each feature that needs one is wired only when it
// is present, while all four actions are registered regardless.
PlayerScreens::PlayerScreens(const ScreenWidgets &widgets, VideoFrameItem *video, ScreenProvider *screens,
                             ActionRegistry &actions, QObject *parent)
    : QObject(parent)
    , m_w(widgets)
    , m_full(actions.add(fullSpec()))
    , m_full2(actions.add(secondScreenSpec()))
    , m_controlsToggle(actions.add(controlsSpec()))
    , m_video(video)
    , m_screens(screens)
    , m_escape(nullptr)
{
    if (m_w.pane) {
        m_w.pane->installEventFilter(new eventFilterPlayerClass(this, this));
        // A floating pane shares the main window's shortcuts, and the keyboard may well stay
        // with the main window while the pane covers a screen.
        QWidget *keys = m_w.window ? static_cast<QWidget *>(m_w.window) : m_w.pane;
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), keys);
        // Escape stays off until the pane goes full screen, so it does not take the key from the
        // main window at other times; playerFullScreen and leaveFullScreen switch it.
        m_escape->setEnabled(false);
        connect(m_escape, &QShortcut::activated, this, [this] {
            // Checked again because playerFullScreen toggles: if the pane has already left full
            // screen another way, calling it would put the pane back into full screen.
            if (isPlayerFullScreen())
                playerFullScreen();
        });
    }
    if (m_w.videoView)
        m_w.videoView->viewport()->installEventFilter(new ViewResizeFilter(this, this));
    connect(m_video, &VideoFrameItem::sizeChanged, this, &PlayerScreens::centrVideo);
    // The action's checked argument is dropped, so each full-screen action passes its own screen
    // choice.
    connect(m_full, &QAction::triggered, this, [this] { playerFullScreen(false); });
    connect(m_full2, &QAction::triggered, this, [this] { playerFullScreen(true); });
    // Matches the panels, which are visible at start.
    m_controlsToggle->setChecked(true);
    connect(m_controlsToggle, &QAction::triggered, this, &PlayerScreens::showhidePlayerCtrl);
    connect(actions.add(windowSpec()), &QAction::triggered, this, &PlayerScreens::MainFullScr);
    if (m_screens)
        connect(m_screens, &ScreenProvider::screensChanged, this, &PlayerScreens::followScreens);
    // Sets the initial visibility of the second-screen action; followScreens keeps it current
    // afterwards.
    showSecondScreenButtons(m_screens && m_screens->hasSecondScreen());
}

void PlayerScreens::centrVideo()
{
    if (!m_w.videoView)
        return;
    // The position is set before the bounding rect is read, since sceneBoundingRect depends on it.
    m_video->setPos(-59, -20);
    const QRectF target = m_video->sceneBoundingRect();
    const QSize in = m_w.videoView->viewport()->size();
    // Skips the refit only when both the item's rect and the viewport size are unchanged; for
    // example, a viewport going from 800x450 to 800x400 refits even if the item did not move.
    if (target == m_fitted && in == m_fittedIn)
        return;
    m_fitted = target;
    m_fittedIn = in;
    m_w.videoView->setSceneRect(target);
    m_w.videoView->fitInView(target, Qt::KeepAspectRatio);
}

// A docked pane never counts as full screen, whatever state the main window is in.
bool PlayerScreens::isPlayerFullScreen() const
{
    return m_w.pane && m_w.pane->isFloating() && m_w.pane->isFullScreen();
}

// When the pane is already full screen, the argument is ignored and the pane returns to the
// window. Without a pane, nothing happens and false is returned.
bool PlayerScreens::playerFullScreen(bool secondScreen)
{
    if (!m_w.pane)
        return false;
    if (isPlayerFullScreen()) {
        leaveFullScreen();
    } else {
        // The second-screen action stays hidden for as long as the pane is full screen;
        // leaveFullScreen restores it.
        showSecondScreenButtons(false);
        setFullGlyph(true);
        const QVector<QRect> screens = m_screens ? m_screens->screens() : QVector<QRect>();
        // The provider's second entry is taken as the second screen. With no provider or only one
        // screen, the screen under the pane's centre is used instead; for example, screens [0,0
        // 1920x1080] and [1920,0 1280x1024] with secondScreen true give the second rectangle.
        m_fullRect = secondScreen && screens.size() > 1 ? screens.at(1) : screenOfPane();
        // Floating first, then on its screen, then full screen: a docked pane cannot leave the
        // main window's screen, and a full-screen window keeps the screen it was on.
        m_w.pane->setFloating(true);
        // An invalid rect, which screenOfPane returns when there are no screens, leaves the pane
        // wherever floating put it.
        if (m_fullRect.isValid()) {
            const QList<QScreen *> all = QGuiApplication::screens();
            for (QScreen *screen : all) {
                // The QScreen is found by exact geometry because the provider gives only
                // rectangles; if no screen matches, only the geometry is set.
                if (screen->geometry() == m_fullRect && m_w.pane->windowHandle())
                    m_w.pane->windowHandle()->setScreen(screen);
            }
            m_w.pane->setGeometry(m_fullRect);
        }
        m_w.pane->showFullScreen();
        m_w.pane->activateWindow();
        // Focus moves to the current page so that keys reach the player in the full-screen window.
        if (m_w.pages && m_w.pages->currentWidget())
            m_w.pages->currentWidget()->setFocus();
        if (m_escape)
            m_escape->setEnabled(true);
    }
    // Runs after either switch because the viewport changes size; a refit that the viewport filter
    // also triggers is skipped by the cache in centrVideo.
    centrVideo();
    return isPlayerFullScreen();
}

// Relies on m_w.pane being set: both callers reach this only when isPlayerFullScreen is true, and
// that requires a pane.
void PlayerScreens::leaveFullScreen()
{
    if (m_escape)
        m_escape->setEnabled(false);
    m_w.pane->showNormal();
    m_w.pane->setFloating(false);
    setFullGlyph(false);
    showSecondScreenButtons(m_screens && m_screens->hasSecondScreen());
}

// While the pane is full screen, only its own screen matters. Rectangles are compared exactly, so
// a resolution change also counts as the screen being gone, and leaving full screen then brings
// the second-screen action back. Otherwise the action stays hidden.
void PlayerScreens::followScreens()
{
    const bool second = m_screens && m_screens->hasSecondScreen();
    if (isPlayerFullScreen()) {
        const QVector<QRect> screens = m_screens ? m_screens->screens() : QVector<QRect>();
        if (!screens.contains(m_fullRect)) {
            leaveFullScreen();
            centrVideo();
        }
        return;
    }
    showSecondScreenButtons(second);
}

void PlayerScreens::showhidePlayerCtrl(bool visible)
{
    if (m_w.controls)
        m_w.controls->setVisible(visible);
    if (m_w.controls2) {
        // Without a page stack, the Video page is assumed, so the second panel follows the toggle
        // alone.
        const int page = m_w.pages ? m_w.pages->currentIndex() : PlayerPages::Video;
        m_w.controls2->setVisible(visible && (page == PlayerPages::Video || page == PlayerPages::Picture));
    }
}

void PlayerScreens::followPage(int page)
{
    if (m_w.controls2)
        m_w.controls2->setVisible(
            (page == PlayerPages::Video || page == PlayerPages::Picture || page == PlayerPages::Media) &&
            m_controlsToggle->isChecked());
}

// Leaving full screen always maximizes the window, whatever state it had before.
void PlayerScreens::MainFullScr()
{
    if (!m_w.window)
        return;
    if (m_w.window->isFullScreen())
        m_w.window->showMaximized();
    else
        m_w.window->showFullScreen();
}

void PlayerScreens::showSecondScreenButtons(bool shown)
{
    m_full2->setVisible(shown);
}

void PlayerScreens::setFullGlyph(bool full)
{
    m_full->setIconText(QString(full ? fullGlyph : dockedGlyph));
    // Only the text and icon text change; the tooltip stays as it was registered.
    m_full->setText(full ? QString::fromUtf8("Вернуть плеер в окно")
                         : QString::fromUtf8("Плеер во весь экран"));
}

// Returns the provider's screen that contains the pane's centre in global coordinates. If no
// screen contains it, the first screen is returned; if there is no provider or it lists no
// screens, an invalid QRect is returned.
QRect PlayerScreens::screenOfPane() const
{
    const QVector<QRect> screens = m_screens ? m_screens->screens() : QVector<QRect>();
    const QPoint centre = m_w.pane->mapToGlobal(m_w.pane->rect().center());
    for (const QRect &screen : screens) {
        if (screen.contains(centre))
            return screen;
    }
    return screens.value(0);
}
