#include "library/prjmediaitemdelegate.h"

#include "common/maskimage.h"
#include "common/paintrules.h"
#include "store/itemroles.h"

namespace {

constexpr LibraryRowDelegate::Layout layout{/*titleLeft*/ 150, /*fitRoom*/ 50, /*grownRoom*/ 100,
                                            /*durationRight*/ 45, /*durationBottom*/ 10};
constexpr int thumbnail = 150;

} // namespace

PrjMediaItemDelegate::PrjMediaItemDelegate(const AppFonts &fonts, QObject *parent)
    : LibraryRowDelegate(fonts, QFont(QStringLiteral("Roboto"), 14), layout, parent)
{
}

QColor PrjMediaItemDelegate::accentColour(int kind, const QModelIndex &index) const
{
    return rowColour(kind, index.data(Role::scolor));
}

void PrjMediaItemDelegate::paintThumbnail(QPainter *painter, const QRect &row, const QModelIndex &index,
                                          const QColor &, bool) const
{
    // Covers are framed by nothing: the outline is fully transparent in both states.
    drawThumbnail(painter, row, 3, index, thumbnail, QColor(Qt::transparent), MaskShape::Square);
}
