#pragma once

#include <QColor>
#include <QPixmap>
#include <QVariant>

enum class MaskShape {
    Round,  // circle cut from the centred square of the smaller side
    Square, // centred square of the source height; a portrait source sits at the left
};

// The thumbnail mask: the source cut to a circle (ringed in `ring`, 5 pixels wide) or to a
// square (outlined with a cosmetic pen in `ring`), scaled to size × ratio pixels and carrying
// `ratio` as its device pixel ratio, so that it is drawn size × size logical pixels large.
// Returns a null pixmap for an empty source.
QPixmap mask_image(const QPixmap &source, int size, const QColor &ring, MaskShape shape, qreal ratio);

// The source pixmap of a decoration (icon, pixmap or image): at most 300 × 300, scaled to fit
// 300 × 300 keeping its aspect ratio. Null when there is no usable picture.
QPixmap thumbnailSource(const QVariant &decoration);

// mask_image of thumbnailSource(decoration), remembered across paints. The key holds the
// picture's identity (which a replaced or modified icon changes), the size, the ring colour, the
// shape and both pixel ratios, so a stale mask is never shown.
QPixmap cachedMask(const QVariant &decoration, int size, const QColor &ring, MaskShape shape, qreal ratio);
