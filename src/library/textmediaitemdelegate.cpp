#include "library/textmediaitemdelegate.h"

#include <QPainter>

#include "library/appfonts.h"
#include "library/paintrules.h"
#include "store/itemroles.h"
#include "store/kinds.h"

namespace {

constexpr int padding = 5;
constexpr int baseHeight = 150;

} // namespace

TextMediaItemDelegate::TextMediaItemDelegate(const AppFonts &fonts, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_titleFont(fonts.fontMain)
    , m_timeFont(QStringLiteral("Roboto"), 14)
    , m_iconFont(fonts.iconFont)
{
    m_iconFont.setPointSize(24);
}

QSize TextMediaItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return QSize();
    const int t = wrappedTextHeight(m_titleFont, option.rect.width(), index.data(Qt::DisplayRole).toString());
    const int row = t + 50 > baseHeight ? t + 100 : baseHeight;
    return QSize(option.rect.width() + padding, row + padding);
}

void TextMediaItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    const QRect r = option.rect;
    const int kind = index.data(Role::MType).toInt();
    const QColor colour = kindColour(kind);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = selected ? option.palette.base().color() : option.palette.text().color();

    if (selected && colour.isValid())
        painter->fillRect(r, colour);

    painter->setPen(ink);
    painter->setFont(m_titleFont);
    painter->drawText(r.adjusted(20, 24, -20, -24), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      htmlPlainText(index.data(Qt::DisplayRole).toString()));

    const QString duration = shownDuration(index.data(Role::dtime));
    if (!duration.isEmpty()) {
        painter->setFont(m_timeFont);
        painter->drawText(r.adjusted(0, 0, -35, -5), Qt::AlignTrailing | Qt::AlignBottom, duration);
    }

    const QString glyph = kindGlyph(kind);
    if (!glyph.isEmpty()) {
        painter->setPen(selected ? option.palette.base().color() : colour);
        painter->setFont(m_iconFont);
        painter->drawText(r.adjusted(0, 0, -5, -5), Qt::AlignTrailing | Qt::AlignBottom, glyph);
    }
    painter->restore();
}
