#include "store/thumbnailiconengine.h"

#include <QImage>
#include <QPainter>

ThumbnailIconEngine::ThumbnailIconEngine(const QByteArray &bytes, const QSize &sourceSize)
    : m_bytes(bytes)
{
    if (sourceSize.height() > 0)
        m_thumbnailSize =
            QSize(qMax(1, qRound(sourceSize.width() * double(thumbnailHeight) / sourceSize.height())),
                  thumbnailHeight);
}

const QPixmap &ThumbnailIconEngine::thumbnail()
{
    if (!m_decoded) {
        m_decoded = true;
        QPixmap decoded;
        if (decoded.loadFromData(m_bytes)) {
            m_thumbnail = decoded.scaledToHeight(thumbnailHeight, Qt::FastTransformation);
            m_thumbnailSize = m_thumbnail.size();
        } else {
            // A damaged body behind a readable header: the item simply shows no picture.
            m_thumbnailSize = QSize();
        }
    }
    return m_thumbnail;
}

QPixmap ThumbnailIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    const QPixmap &full = thumbnail();
    if (full.isNull() || size.isEmpty())
        return QPixmap();
    QPixmap result = full;
    if (full.width() > size.width() || full.height() > size.height())
        result = full.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
    const QRect target(rect.topLeft() +
                           QPoint((rect.width() - pm.width()) / 2, (rect.height() - pm.height()) / 2),
                       pm.size());
    painter->drawPixmap(target, pm);
}

QSize ThumbnailIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    if (m_thumbnailSize.isEmpty())
        return QSize();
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
    auto *copy = new ThumbnailIconEngine(m_bytes, QSize());
    copy->m_thumbnailSize = m_thumbnailSize;
    copy->m_thumbnail = m_thumbnail;
    copy->m_decoded = m_decoded;
    return copy;
}

QString ThumbnailIconEngine::key() const
{
    return QStringLiteral("loventa-thumbnail");
}
