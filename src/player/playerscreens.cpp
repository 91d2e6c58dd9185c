#include "player/playerscreens.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QWindow>

#include "common/screenprovider.h"
#include "player/eventfilterplayerclass.h"
#include "player/playerpages.h"
#include "player/videoframeitem.h"

namespace {

const QChar fullGlyph(0xF294);
const QChar dockedGlyph(0xF293);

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
        return false;
    }

private:
    PlayerScreens *m_screens;
};

} // namespace

PlayerScreens::PlayerScreens(const ScreenWidgets &widgets, VideoFrameItem *video, ScreenProvider *screens,
                             QObject *parent)
    : QObject(parent)
    , m_w(widgets)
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
        m_escape->setEnabled(false);
        connect(m_escape, &QShortcut::activated, this, [this] {
            if (isPlayerFullScreen())
                playerFullScreen();
        });
    }
    if (m_w.videoView)
        m_w.videoView->viewport()->installEventFilter(new ViewResizeFilter(this, this));
    connect(m_video, &VideoFrameItem::sizeChanged, this, &PlayerScreens::centrVideo);
    for (QAbstractButton *button : m_w.full)
        connect(button, &QAbstractButton::clicked, this, [this] { playerFullScreen(false); });
    for (QAbstractButton *button : m_w.full2)
        connect(button, &QAbstractButton::clicked, this, [this] { playerFullScreen(true); });
    if (m_screens)
        connect(m_screens, &ScreenProvider::screensChanged, this, &PlayerScreens::followScreens);
    showSecondScreenButtons(m_screens && m_screens->hasSecondScreen());
}

void PlayerScreens::centrVideo()
{
    if (!m_w.videoView)
        return;
    m_video->setPos(-59, -20);
    const QRectF target = m_video->sceneBoundingRect();
    const QSize in = m_w.videoView->viewport()->size();
    if (target == m_fitted && in == m_fittedIn)
        return;
    m_fitted = target;
    m_fittedIn = in;
    m_w.videoView->setSceneRect(target);
    m_w.videoView->fitInView(target, Qt::KeepAspectRatio);
}

bool PlayerScreens::isPlayerFullScreen() const
{
    return m_w.pane && m_w.pane->isFloating() && m_w.pane->isFullScreen();
}

bool PlayerScreens::playerFullScreen(bool secondScreen)
{
    if (!m_w.pane)
        return false;
    if (isPlayerFullScreen()) {
        leaveFullScreen();
    } else {
        showSecondScreenButtons(false);
        setFullGlyph(true);
        const QVector<QRect> screens = m_screens ? m_screens->screens() : QVector<QRect>();
        m_fullRect = secondScreen && screens.size() > 1 ? screens.at(1) : screenOfPane();
        // Floating first, then on its screen, then full screen: a docked pane cannot leave the
        // main window's screen, and a full-screen window keeps the screen it was on.
        m_w.pane->setFloating(true);
        if (m_fullRect.isValid()) {
            const QList<QScreen *> all = QGuiApplication::screens();
            for (QScreen *screen : all) {
                if (screen->geometry() == m_fullRect && m_w.pane->windowHandle())
                    m_w.pane->windowHandle()->setScreen(screen);
            }
            m_w.pane->setGeometry(m_fullRect);
        }
        m_w.pane->showFullScreen();
        m_w.pane->activateWindow();
        if (m_w.pages && m_w.pages->currentWidget())
            m_w.pages->currentWidget()->setFocus();
        if (m_escape)
            m_escape->setEnabled(true);
    }
    centrVideo();
    return isPlayerFullScreen();
}

void PlayerScreens::leaveFullScreen()
{
    if (m_escape)
        m_escape->setEnabled(false);
    m_w.pane->showNormal();
    m_w.pane->setFloating(false);
    setFullGlyph(false);
    showSecondScreenButtons(m_screens && m_screens->hasSecondScreen());
}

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
        const int page = m_w.pages ? m_w.pages->currentIndex() : PlayerPages::Video;
        m_w.controls2->setVisible(visible && (page == PlayerPages::Video || page == PlayerPages::Picture));
    }
}

void PlayerScreens::followPage(int page)
{
    if (m_w.controls2)
        m_w.controls2->setVisible(
            (page == PlayerPages::Video || page == PlayerPages::Picture || page == PlayerPages::Media) &&
            m_w.controlsToggle && m_w.controlsToggle->isChecked());
}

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
    for (QAbstractButton *button : qAsConst(m_w.full2))
        button->setVisible(shown);
}

void PlayerScreens::setFullGlyph(bool full)
{
    for (QAbstractButton *button : qAsConst(m_w.full))
        button->setText(QString(full ? fullGlyph : dockedGlyph));
}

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
