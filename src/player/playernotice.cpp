/*
 * Builds a hidden, mouse-transparent label over its parent. showText fills it in, centres it and
 * raises it above the pages. While it is visible, the filter on the parent centres it again after
 * each resize.
 */
#include "player/playernotice.h"

#include <QEvent>

PlayerNotice::PlayerNotice(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("playerNotice"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QLabel {color: #f0f0f0; background-color: rgba(0, 0, 0, 160); "
                                 "font-size: 14pt; padding: 12px;}"));
    // The notice watches its parent's resizes, so parent must not be null.
    parent->installEventFilter(this);
    hide();
}

void PlayerNotice::showText(const QString &text)
{
    setText(text);
    place();
    raise();
    show();
}

bool PlayerNotice::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Resize && isVisible())
        place();
    // The event is never consumed, so the parent still handles its own resize.
    return false;
}

void PlayerNotice::place()
{
    const QRect area = parentWidget()->rect();
    // The label takes four fifths of the parent's width, for example 500 of 625 pixels. Its height
    // is what the wrapped text needs at that width, capped at the parent's height.
    const int width = area.width() * 4 / 5;
    const int height =
        qMin(area.height(), heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
                height);
}
