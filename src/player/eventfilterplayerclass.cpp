/*
 * Routes the player pane's events to PlayerScreens: resize and paint re-centre the video, a left
 * double-click toggles full screen, and enter and leave are swallowed.
 */
#include "player/eventfilterplayerclass.h"

#include <QMouseEvent>

#include "player/playerscreens.h"

eventFilterPlayerClass::eventFilterPlayerClass(PlayerScreens *screens, QObject *parent)
    : QObject(parent)
    , m_screens(screens)
{
}

bool eventFilterPlayerClass::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        return true;
    case QEvent::Resize:
    case QEvent::Paint:
        m_screens->centrVideo();
        // Returning false lets the pane still resize and paint itself.
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_screens->playerFullScreen();
        return true;
    default:
        return false;
    }
}
