#include "scenario/list/scnsitemdelegate.h"

#include <QCache>
#include <QPainter>

#include "common/appfonts.h"
#include "common/maskimage.h"
#include "common/paintrules.h"
#include "scenario/list/scnscaption.h"
#include "store/itemroles.h"
#include "store/kinds.h"

namespace {

constexpr int card = 200;
constexpr int padding = 5;
constexpr int thumbnail = 150;
// Room left of the card for the frame of a selected slot; the other sides have theirs.
constexpr int frameRoom = 4;
constexpr int playBadge = 56;
constexpr char16_t fileMark = 0xF337;
constexpr char16_t missingFileMark = 0xF338;
constexpr char16_t playMark = 0xF40A;
// A disk with an exclamation mark: a slot the scenario file cannot hold.
constexpr char16_t unsavedMark = 0xFF5F;

struct CardText
{
    QString caption; // what the caption box is measured for
    QString shown;   // what is drawn in it
};

// Both texts depend on the slot's name alone; a scenario repaints the same names on every scroll
// step, and the markup test runs a parser. Painting runs on the GUI thread only.
CardText cardText(const QString &name)
{
    static QCache<QString, CardText> cache(2000);
    if (const CardText *hit = cache.object(name))
        return *hit;
    const QString caption = scnsCaption(name);
    auto *text = new CardText{caption, scnsCaptionText(caption)};
    const CardText result = *text;
    cache.insert(name, text);
    return result;
}

QColor shade()
{
    return QColor(0x11, 0x11, 0x11, 0x99);
}

} // namespace

ScnsItemDelegate::ScnsItemDelegate(const AppFonts &fonts, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_titleFont(fonts.fontMainS)
    , m_timeFont(fonts.fontTimeS)
    , m_iconFont(fonts.iconFont)
    , m_markFont(fonts.iconFont)
    , m_playFont(fonts.iconFont)
{
    m_iconFont.setPointSize(24);
    m_markFont.setPointSize(15);
    m_playFont.setPointSize(26);
}

QSize ScnsItemDelegate::cardSize()
{
    return QSize(card + padding, card + padding);
}

QSize ScnsItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.isValid() ? cardSize() : QSize();
}

void ScnsItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    const QRect r = option.rect;
    const QRect c(r.left() + frameRoom, r.top() + 10, r.width() - 5 - frameRoom, r.height() - 15);
    const int kind = index.data(Role::MType).toInt();
    const QColor colour = kindColour(kind);
    const bool missing = index.data(Role::available).toInt() == 1;

    if (missing)
        painter->setOpacity(0.5);

    if (colour.isValid()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(c, 5, 5);
    }
    if (option.state & QStyle::State_Selected) {
        // A frame with the list showing between it and the card, so it reads as a mark, not as
        // a larger card; where the kind's colour fades into the list it is drawn stronger.
        const QColor frame = markColour(colour.isValid() ? colour : option.palette.highlight().color(),
                                        option.palette.base().color(), option.palette.text().color());
        painter->save();
        painter->setOpacity(1);
        painter->setPen(QPen(frame, 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(c).adjusted(-2.5, -2.5, 2.5, 2.5), 7, 7);
        painter->restore();
    }

    const CardText text = cardText(index.data(Qt::DisplayRole).toString());
    painter->setFont(m_titleFont);
    // A painter without a pen measures no text.
    painter->setPen(QColor(Qt::white));
    QRect captionRect = painter->boundingRect(QRect(r.left() + 10, r.top() + 15, 185, 0),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.caption);
    if (captionRect.height() > r.height() - 75)
        captionRect.setHeight(r.height() - 75);

    const QPixmap mask = cachedMask(index.data(Qt::DecorationRole), thumbnail, QColor(Qt::transparent),
                                    MaskShape::Round, painter->device()->devicePixelRatioF());
    if (!mask.isNull())
        painter->drawPixmap(QPoint(c.left() + 25, c.top() + roundHalfEven(c.height() / 2.0 - thumbnail / 2)),
                            mask);

    painter->setPen(Qt::NoPen);
    painter->setBrush(shade());
    painter->drawRoundedRect(QRect(c.left(), captionRect.top() - 5, c.width(), captionRect.height() + 15), 5,
                             5);

    painter->setPen(QColor(Qt::white));
    painter->drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text.shown);

    painter->setPen(shade());
    const QString duration = shownDuration(index.data(Role::dtime));
    if (!duration.isEmpty()) {
        painter->setFont(m_timeFont);
        painter->drawText(c.adjusted(0, 0, -10, -3), Qt::AlignRight | Qt::AlignBottom, duration);
    }

    const QString glyph = kindGlyph(kind);
    painter->setFont(m_iconFont);
    painter->drawText(c.adjusted(10, 0, 0, -3), Qt::AlignLeft | Qt::AlignBottom, glyph);

    // Collection items need no mark; files and typed items show whether their file is there, HTML
    // materials that they are not saved with the scenario; anything else repeats the kind.
    bool originSet = false;
    const int origin = index.data(Role::FOU).toInt(&originSet);
    QString mark = glyph;
    if (kind == Kind::Html)
        mark = QString(QChar(unsavedMark));
    else if (originSet && origin == 0)
        mark.clear();
    else if (originSet && origin == 1)
        mark = QString(QChar(missing ? missingFileMark : fileMark));
    if (!mark.isEmpty()) {
        painter->setFont(m_markFont);
        painter->drawText(c.adjusted(0, 0, 0, -5), Qt::AlignHCenter | Qt::AlignBottom, mark);
    }

    if (m_playing.isValid() && m_playing == index) {
        // White on a dark disc over the thumbnail, the same on every card colour and theme.
        painter->setOpacity(1);
        const QRect badge(c.left() + 25 + thumbnail / 2 - playBadge / 2, c.center().y() - playBadge / 2,
                          playBadge, playBadge);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x11, 0x11, 0x11, 0xCC));
        painter->drawEllipse(badge);
        painter->setPen(QColor(Qt::white));
        painter->setFont(m_playFont);
        painter->drawText(badge, Qt::AlignCenter, QString(QChar(playMark)));
    }
    painter->restore();
}
