/*
 * Builds the pixmap shown while a library item is dragged. dragThumbnail first masks the item's
 * decoration into a round cover of dragThumbnailSide. When that gives no picture, titleChip draws
 * the first line of the title, elided to dragChipWidth, inside a rounded chip ringed in the kind's
 * colour.
 */
#include "library/dragthumbnail.h"

#include <QFontMetrics>
#include <QModelIndex>
#include <QPainter>
#include <QPalette>

#include "common/maskimage.h"
#include "common/paintrules.h"
#include "store/itemroles.h"
#include "store/kinds.h"

namespace {

constexpr int chipPaddingX = 10;
constexpr int chipPaddingY = 6;

QPixmap titleChip(const QModelIndex &index, const QFont &font, const QPalette &palette, qreal ratio)
{
    const QFontMetrics metrics(font);
    const QString title = htmlPlainText(index.data(Qt::DisplayRole).toString());
    const QString firstLine = title.section(QLatin1Char('\n'), 0, 0).simplified();
    const QString shown = metrics.elidedText(firstLine, Qt::ElideRight, dragChipWidth - 2 * chipPaddingX);
    // The chip fits its text plus padding. An advance of 100 gives a chip 120 by height plus 12
    // logical pixels.
    const QSize size(metrics.horizontalAdvance(shown) + 2 * chipPaddingX,
                     metrics.height() + 2 * chipPaddingY);

    // The pixmap has ratio times as many pixels, so it stays sharp on high-density screens; at
    // ratio 2 the 120-wide chip is 240 pixels wide.
    QPixmap chip(size * ratio);
    chip.setDevicePixelRatio(ratio);
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ring = kindColour(index.data(Role::MType).toInt());
    // A kind without a colour is ringed in the text colour.
    painter.setPen(QPen(ring.isValid() ? ring : palette.text().color(), 2));
    painter.setBrush(palette.base());
    // The 1-pixel inset keeps the 2-pixel pen inside the pixmap.
    painter.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 6, 6);
    painter.setPen(palette.text().color());
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, shown);
    return chip;
}

} // namespace

QPixmap dragThumbnail(const QModelIndex &index, const QFont &font, const QPalette &palette, qreal ratio)
{
    if (!index.isValid())
        return QPixmap();
    const QPixmap cover = mask_image(thumbnailSource(index.data(Qt::DecorationRole)), dragThumbnailSide,
                                     QColor(Qt::transparent), MaskShape::Round, ratio);
    return cover.isNull() ? titleChip(index, font, palette, ratio) : cover;
}
