/*
 * A QIconEngine that keeps an image's encoded bytes and decodes them only when first drawn, scaled
 * to thumbnailHeight. Before decoding, its size comes from the source size given at construction;
 * after decoding it is the real size, and after a failed decode it is empty and the icon counts as
 * null. write and read store the bytes and size, and the static plugin lets QIcon's stream
 * operator find this engine by key and rebuild it. clone carries the decoded state along.
 */
#include "store/thumbnailiconengine.h"

#include <QDataStream>
#include <QIconEnginePlugin>
#include <QImage>
#include <QPainter>

namespace {

const char *const engineKey = "loventa-thumbnail";

// Example: a 1920×1080 source at height 90 gives width round(1920 × 90 / 1080) = 160, so 160×90. A
// very narrow source still gets width 1, and an empty source gives an empty size.
QSize thumbnailSizeOf(const QSize &source, int height)
{
    if (source.height() <= 0 || source.width() <= 0)
        return QSize();
    return QSize(qMax(1, qRound(source.width() * double(height) / source.height())), height);
}

} // namespace

// Makes the engine QIcon's stream operator finds by key. Built into this library as a static
// plugin and imported below, so every program that makes thumbnails can read them back.
class ThumbnailIconPlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QIconEngineFactoryInterface_iid FILE "thumbnailiconengine.json")
public:
    // The key argument is not needed: the new engine is empty until QIcon's stream operator calls
    // read on it.
    QIconEngine *create(const QString &) override { return new ThumbnailIconEngine; }
};

Q_IMPORT_PLUGIN(ThumbnailIconPlugin)

ThumbnailIconEngine::ThumbnailIconEngine(const QByteArray &bytes, const QSize &sourceSize)
    : m_bytes(bytes)
    , m_thumbnailSize(thumbnailSizeOf(sourceSize, thumbnailHeight))
{
}

const QPixmap *ThumbnailIconEngine::thumbnail()
{
    // Decoding happens at most once: a decoded pixmap is kept, and m_failed stops further
    // attempts.
    if (!m_thumbnail && !m_failed) {
        QPixmap decoded;
        if (decoded.loadFromData(m_bytes)) {
            m_thumbnail = decoded.scaledToHeight(thumbnailHeight, Qt::FastTransformation);
            // The size estimated from the source is replaced by the size actually decoded.
            m_thumbnailSize = m_thumbnail->size();
        } else {
            // A damaged body behind a readable header: the item shows no picture, and its icon
            // counts as null from now on.
            m_failed = true;
            m_thumbnailSize = QSize();
        }
    }
    return m_thumbnail ? &*m_thumbnail : nullptr;
}

QPixmap ThumbnailIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    const QPixmap *full = thumbnail();
    if (!full || size.isEmpty())
        return QPixmap();
    QPixmap result = *full;
    // The thumbnail is only shrunk to fit, keeping its aspect ratio, and never enlarged.
    if (full->width() > size.width() || full->height() > size.height())
        result = full->scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Disabled) {
        // Without a style (no widgets here) a grey picture is the plain sign of "not available".
        result = QPixmap::fromImage(result.toImage().convertToFormat(QImage::Format_Grayscale8));
    }
    return result;
}

void ThumbnailIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap pm = pixmap(rect.size(), mode, state);
    if (pm.isNull())
        return;
    // Centred in rect: for a 100×100 rect and an 80×45 pixmap the offset is (10, 27).
    const QRect target(rect.topLeft() +
                           QPoint((rect.width() - pm.width()) / 2, (rect.height() - pm.height()) / 2),
                       pm.size());
    painter->drawPixmap(target, pm);
}

QSize ThumbnailIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    if (m_thumbnailSize.isEmpty())
        return QSize();
    // Follows the same fit-without-enlarging rule as pixmap, but uses the stored size, so asking
    // for a size never decodes.
    if (m_thumbnailSize.width() <= size.width() && m_thumbnailSize.height() <= size.height())
        return m_thumbnailSize;
    return m_thumbnailSize.scaled(size, Qt::KeepAspectRatio);
}

QList<QSize> ThumbnailIconEngine::availableSizes(QIcon::Mode, QIcon::State) const
{
    if (m_thumbnailSize.isEmpty())
        return {};
    return {m_thumbnailSize};
}

QIconEngine *ThumbnailIconEngine::clone() const
{
    auto *copy = new ThumbnailIconEngine;
    copy->m_bytes = m_bytes;
    copy->m_thumbnailSize = m_thumbnailSize;
    // The decoded pixmap and the failure flag go along with the clone, so it need not decode
    // again.
    copy->m_thumbnail = m_thumbnail;
    copy->m_failed = m_failed;
    return copy;
}

QString ThumbnailIconEngine::key() const
{
    return QLatin1String(engineKey);
}

bool ThumbnailIconEngine::write(QDataStream &out) const
{
    // Only the bytes and size are written; read clears the decoded pixmap, so the image is decoded
    // again after loading.
    out << m_bytes << m_thumbnailSize;
    return out.status() == QDataStream::Ok;
}

bool ThumbnailIconEngine::read(QDataStream &in)
{
    QByteArray bytes;
    QSize size;
    in >> bytes >> size;
    if (in.status() != QDataStream::Ok)
        return false;
    m_bytes = bytes;
    m_thumbnailSize = size;
    m_thumbnail.reset();
    m_failed = false;
    return true;
}

void ThumbnailIconEngine::virtual_hook(int id, void *data)
{
    if (id == QIconEngine::IsNullHook) {
        *static_cast<bool *>(data) = m_bytes.isEmpty() || m_failed;
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

#include "thumbnailiconengine.moc"
