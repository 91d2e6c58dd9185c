/*
 * A black widget that lets mouse events through and covers its parent. cover sizes it to the
 * parent and raises it, the event filter on the parent keeps it at the parent's size on every
 * resize, and stayOnTop raises it again over siblings shown later.
 */
#include "player/stagecurtain.h"

#include <QEvent>
#include <QPainter>

StageCurtain::StageCurtain(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stageCurtain"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Painted here, so that no style sheet of either theme can lighten it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    parent->installEventFilter(this);
    hide();
}

void StageCurtain::cover()
{
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

void StageCurtain::uncover()
{
    hide();
}

void StageCurtain::stayOnTop()
{
    if (covers())
        raise();
}

bool StageCurtain::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void StageCurtain::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
