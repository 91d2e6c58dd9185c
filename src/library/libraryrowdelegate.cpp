/*
 * Paints the rows shared by the library lists and gives their heights. sizeHint measures the
 * wrapped title through a cache and grows the row past its base height only when the title leaves
 * too little room. paint draws, in order, the selected fill, the title, the duration and the kind
 * glyph, then hands over to paintThumbnail. Subclasses supply the Layout figures and may override
 * accentColour and paintThumbnail.
 */
#include "library/libraryrowdelegate.h"

#include <QPainter>

#include "common/appfonts.h"
#include "common/maskimage.h"
#include "common/paintrules.h"
#include "store/itemroles.h"
#include "store/kinds.h"

namespace {

constexpr int padding = 5;
constexpr int baseHeight = 150;

} // namespace

LibraryRowDelegate::LibraryRowDelegate(const AppFonts &fonts, const QFont &timeFont, const Layout &layout,
                                       QObject *parent)
    : QStyledItemDelegate(parent)
    , m_titleFont(fonts.fontMain)
    , m_timeFont(timeFont)
    , m_iconFont(fonts.iconFont)
    , m_layout(layout)
{
    // The kind glyph is drawn at 24 points, whatever size the icon font has elsewhere.
    m_iconFont.setPointSize(24);
}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return QSize();
    const int t = titleHeight(option.rect.width(), index.data(Qt::DisplayRole).toString());
    // With fitRoom 100 and grownRoom 150, a 40-pixel title keeps the base 150, while a 60-pixel
    // title gives 60 + 100 = 160, which exceeds 150, so the row becomes 60 + 150 = 210; the
    // padding then makes it 215.
    const int row = t + m_layout.fitRoom > baseHeight ? t + m_layout.grownRoom : baseHeight;
    return QSize(option.rect.width() + padding, row + padding);
}

int LibraryRowDelegate::titleHeight(int width, const QString &title) const
{
    // Measuring wrapped text shapes every glyph, and a list of thousands of rows is laid out
    // again after every search and resize; the answer for the same text and width never changes.
    const QPair<int, QString> key(width, title);
    const auto found = m_titleHeights.constFind(key);
    if (found != m_titleHeights.constEnd())
        return *found;
    // The whole cache is dropped at this size so that memory stays bounded; the heights are then
    // measured again as rows are laid out.
    if (m_titleHeights.size() >= 100000)
        m_titleHeights.clear();
    return *m_titleHeights.insert(key, wrappedTextHeight(m_titleFont, width, title));
}

void LibraryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // Saving and restoring keeps this row's pen and font changes from reaching the next row
    // painted with the same painter.
    painter->save();
    const QRect r = option.rect;
    const int kind = index.data(Role::MType).toInt();
    const QColor accent = accentColour(kind, index);
    // A selected row is filled only when its kind has a colour; otherwise it is drawn like an
    // unselected one.
    const bool filled = (option.state & QStyle::State_Selected) && accent.isValid();
    // On the fill the list's base colour is the usual ink (dark on pastels in the dark theme); the
    // light theme's white base would vanish there, so its text colour takes over.
    const QColor ink = filled
                           ? readableInk(accent, option.palette.base().color(), option.palette.text().color())
                           : option.palette.text().color();

    if (filled)
        painter->fillRect(r, accent);

    painter->setPen(ink);
    painter->setFont(m_titleFont);
    // The title keeps 24 pixels clear above and below, and 20 on the right.
    painter->drawText(r.adjusted(m_layout.titleLeft, 24, -20, -24),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      htmlPlainText(index.data(Qt::DisplayRole).toString()));

    const QString duration = shownDuration(index.data(Role::dtime));
    if (!duration.isEmpty()) {
        painter->setFont(m_timeFont);
        painter->drawText(r.adjusted(0, 0, -m_layout.durationRight, -m_layout.durationBottom),
                          Qt::AlignTrailing | Qt::AlignBottom, duration);
    }

    const QString glyph = kindGlyph(kind);
    if (!glyph.isEmpty()) {
        // On the fill the glyph takes the ink, because the accent would match the fill it sits on.
        painter->setPen(filled ? ink : accent);
        painter->setFont(m_iconFont);
        painter->drawText(r.adjusted(0, 0, -5, -5), Qt::AlignTrailing | Qt::AlignBottom, glyph);
    }

    // The thumbnail comes last, so it lies over any text that reaches under it.
    paintThumbnail(painter, r, index, accent, option.state & QStyle::State_Selected);
    painter->restore();
}

QColor LibraryRowDelegate::accentColour(int kind, const QModelIndex &) const
{
    // The index is unused here; it lets an override colour single items.
    return kindColour(kind);
}

void LibraryRowDelegate::paintThumbnail(QPainter *, const QRect &, const QModelIndex &, const QColor &,
                                        bool) const
{
}

void LibraryRowDelegate::drawThumbnail(QPainter *painter, const QRect &row, int left,
                                       const QModelIndex &index, int size, const QColor &outline,
                                       MaskShape shape)
{
    // The device pixel ratio comes from the painted device, so the mask is made for the screen the
    // list is on.
    const QPixmap mask = cachedMask(index.data(Qt::DecorationRole), size, outline, shape,
                                    painter->device()->devicePixelRatioF());
    if (!mask.isNull())
        painter->drawPixmap(
            QPoint(row.left() + left, row.top() + roundHalfEven(row.height() / 2.0 - size / 2)), mask);
}
