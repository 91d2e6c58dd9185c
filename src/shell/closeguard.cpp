/*
 * Refuses a watched window's close events whenever mayClose returns false. Every other event, and
 * every event of another object, passes on unchanged.
 */
#include "shell/closeguard.h"

#include <QCloseEvent>
#include <QWidget>

CloseGuard::CloseGuard(QWidget *window, std::function<bool()> mayClose, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_mayClose(std::move(mayClose))
{
    m_window->installEventFilter(this);
}

bool CloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && !m_mayClose()) {
        // Ignoring the close event keeps the window open.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
