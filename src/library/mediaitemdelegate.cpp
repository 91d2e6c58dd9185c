#include "library/mediaitemdelegate.h"

#include "common/appfonts.h"
#include "common/maskimage.h"

namespace {

// The thumbnail leaves the title room from 150 pixels on; a taller title grows the row with
// more room than a text row's.
constexpr LibraryRowDelegate::Layout layout{/*titleLeft*/ 150, /*fitRoom*/ 100, /*grownRoom*/ 150,
                                            /*durationRight*/ 40, /*durationBottom*/ 10};
constexpr int thumbnail = 130;

} // namespace

MediaItemDelegate::MediaItemDelegate(const AppFonts &fonts, QObject *parent)
    : LibraryRowDelegate(fonts, fonts.fontTimeM, layout, parent)
{
}

void MediaItemDelegate::paintThumbnail(QPainter *painter, const QRect &row, const QModelIndex &index,
                                       const QColor &accent, bool selected) const
{
    // The ring marks the kind; on the kind-coloured fill of a selected row it would vanish anyway.
    const QColor ring = selected || !accent.isValid() ? QColor(Qt::transparent) : accent;
    drawThumbnail(painter, row, 10, index, thumbnail, ring, MaskShape::Round);
}
