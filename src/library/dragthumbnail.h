#pragma once

#include <QPixmap>

class QFont;
class QModelIndex;
class QPalette;

// What hangs under the pointer while library items are dragged: the item's cover as a small
// round thumbnail, or, for an item without one, the first line of its title in a chip ringed in
// the kind's colour. Either is small enough to leave the drop point in sight.
QPixmap dragThumbnail(const QModelIndex &index, const QFont &font, const QPalette &palette, qreal ratio);

// The largest side of a drag thumbnail, in logical pixels.
constexpr int dragThumbnailSide = 96;
// The widest a title chip grows before its line is cut with "…".
constexpr int dragChipWidth = 260;
