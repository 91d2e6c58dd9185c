#include "common/maskimage.h"

#include <algorithm>

#include <QBrush>
#include <QCache>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace {

constexpr int sourceLimit = 300;
constexpr qreal ringWidth = 5;
constexpr qreal inset = 2.5;

// A mask is known by the picture it is made from and by everything else that shapes it. The
// application's pixel ratio is part of it because an icon hands out larger pixmaps on a high
// density screen.
struct MaskKey
{
    int type;
    qint64 picture;
    qreal appRatio;
    int size;
    quint64 ring;
    MaskShape shape;
    qreal ratio;

    bool operator==(const MaskKey &o) const
    {
        return type == o.type && picture == o.picture && appRatio == o.appRatio && size == o.size &&
               ring == o.ring && shape == o.shape && ratio == o.ratio;
    }
};

uint qHash(const MaskKey &k, uint seed = 0)
{
    return ::qHash(k.picture, seed) ^ ::qHash(k.type, seed) ^ ::qHash(k.appRatio, seed) ^
           ::qHash(k.size, seed) ^ ::qHash(k.ring, seed) ^ ::qHash(static_cast<int>(k.shape), seed) ^
           ::qHash(k.ratio, seed);
}

// The identity of a decoration's picture. Icons, pixmaps and images all change their cache key
// whenever they are replaced or modified, so an old mask is never found for a new picture. An
// icon is keyed as a whole because an icon engine may scale a fresh pixmap on every request.
qint64 pictureKey(const QVariant &decoration)
{
    switch (decoration.userType()) {
    case QMetaType::QIcon:
        return qvariant_cast<QIcon>(decoration).cacheKey();
    case QMetaType::QPixmap:
        return qvariant_cast<QPixmap>(decoration).cacheKey();
    case QMetaType::QImage:
        return qvariant_cast<QImage>(decoration).cacheKey();
    default:
        return 0;
    }
}

// The icon's own pixmap of at most 300 × 300, before it is fitted.
QPixmap iconPixmap(const QVariant &decoration)
{
    const QSize limit(sourceLimit, sourceLimit);
    switch (decoration.userType()) {
    case QMetaType::QIcon:
        return qvariant_cast<QIcon>(decoration).pixmap(limit);
    case QMetaType::QPixmap:
        return QIcon(qvariant_cast<QPixmap>(decoration)).pixmap(limit);
    case QMetaType::QImage:
        return QIcon(QPixmap::fromImage(qvariant_cast<QImage>(decoration))).pixmap(limit);
    default:
        return QPixmap();
    }
}

QPixmap fitted(const QPixmap &pixmap)
{
    return pixmap.isNull() ? pixmap : pixmap.scaled(sourceLimit, sourceLimit, Qt::KeepAspectRatio);
}

} // namespace

QPixmap mask_image(const QPixmap &source, int size, const QColor &ring, MaskShape shape, qreal ratio)
{
    if (source.isNull() || size <= 0 || ratio <= 0)
        return QPixmap();
    const int w = source.width();
    const int h = source.height();
    const int s = shape == MaskShape::Round ? std::min(w, h) : h;
    const QRect cut = QRect((w - s) / 2, (h - s) / 2, s, s).intersected(source.rect());
    // The texture is painted pixel for pixel, whatever ratio the source was made for.
    QImage piece = source.toImage().copy(cut);
    piece.setDevicePixelRatio(1);

    // An opaque picture is painted premultiplied, as the pixmap stores it anyway: a plain ARGB32
    // target would convert every blended pixel there and back, which costs more than the painting
    // itself, and gives the same pixels. A picture with transparency blends differently on the
    // two, so it keeps the plain target.
    QImage image(s, s, piece.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QBrush(piece));
        if (shape == MaskShape::Round) {
            painter.setPen(QPen(ring, ringWidth));
            painter.drawEllipse(QRectF(inset, inset, s - 2 * inset, s - 2 * inset));
        } else {
            painter.setPen(QPen(ring, 0));
            painter.drawRect(QRectF(inset, inset, piece.width() - 2 * inset, s - 2 * inset));
        }
    }

    const int side = qRound(size * ratio);
    QPixmap mask =
        QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    mask.setDevicePixelRatio(ratio);
    return mask;
}

QPixmap thumbnailSource(const QVariant &decoration)
{
    return fitted(iconPixmap(decoration));
}

QPixmap cachedMask(const QVariant &decoration, int size, const QColor &ring, MaskShape shape, qreal ratio)
{
    const qint64 picture = pictureKey(decoration);
    if (picture == 0)
        return mask_image(thumbnailSource(decoration), size, ring, shape, ratio);
    // Painting runs on the GUI thread only; the cost is counted in KiB.
    static QCache<MaskKey, QPixmap> cache(32 * 1024);
    const MaskKey key{
        decoration.userType(), picture, qApp->devicePixelRatio(), size, ring.rgba64(), shape, ratio};
    if (const QPixmap *hit = cache.object(key))
        return *hit;
    auto *mask = new QPixmap(mask_image(thumbnailSource(decoration), size, ring, shape, ratio));
    const QPixmap result = *mask;
    const int cost = std::max(1, mask->width() * mask->height() * 4 / 1024);
    cache.insert(key, mask, cost);
    return result;
}
