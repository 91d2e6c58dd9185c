#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSize>

class ActionRegistry;
class QAction;
class QDockWidget;
class QGraphicsView;
class QMainWindow;
class QShortcut;
class QStackedWidget;
class QWidget;
class ScreenProvider;
class VideoFrameItem;

// The form's widgets the pane's views and screens work on.
struct ScreenWidgets
{
    QMainWindow *window = nullptr;
    QDockWidget *pane = nullptr;        // playerDockWidget
    QGraphicsView *videoView = nullptr; // PlayerGraphicsView
    QStackedWidget *pages = nullptr;    // playerStackedWidget
    QWidget *controls = nullptr;        // playerControl
    QWidget *controls2 = nullptr;       // titlePlayerWidget_2
};

// How the player pane is shown: the video fitted to the pane, the control panels, the pane full
// screen on the first or the second screen, and the main window full screen. It follows screens
// as they are plugged in and out: the second-screen command comes and goes, and a pane full screen
// on a screen that went away comes back into the main window. Its commands ("player.fullScreen",
// "player.secondScreen", "player.controls", "window.fullScreen") go into the registry.
class PlayerScreens : public QObject
{
    Q_OBJECT
public:
    PlayerScreens(const ScreenWidgets &widgets, VideoFrameItem *video, ScreenProvider *screens,
                  ActionRegistry &actions, QObject *parent = nullptr);

    // Fits the video into the view; does nothing when neither changed since the last fit.
    void centrVideo();
    // Toggles the pane's full screen, on the second screen when asked for and there is one (the
    // second-screen buttons), else on the pane's own. Returns whether the pane is now full screen.
    bool playerFullScreen(bool secondScreen = false);
    bool isPlayerFullScreen() const;
    // The screen the pane was last put on full screen, in desktop coordinates.
    QRect fullScreenGeometry() const { return m_fullRect; }
    void showhidePlayerCtrl(bool visible);
    // The second panel is offered on the video, picture and sound pages while the panels are on.
    void followPage(int page);
    void MainFullScr();

private:
    void leaveFullScreen();
    void followScreens();
    void showSecondScreenButtons(bool shown);
    void setFullGlyph(bool full);
    QRect screenOfPane() const;

    ScreenWidgets m_w;
    QAction *m_full;
    QAction *m_full2;
    QAction *m_controlsToggle;
    VideoFrameItem *m_video;
    ScreenProvider *m_screens;
    QShortcut *m_escape;
    QRect m_fullRect;
    QRectF m_fitted;
    QSize m_fittedIn;
};
