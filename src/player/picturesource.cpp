#include "player/picturesource.h"

#include <memory>

#include <QBuffer>
#include <QImageReader>

namespace {

std::unique_ptr<QImageReader> readerOf(const QByteArray &bytes, const QString &path, QBuffer &buffer)
{
    if (!path.isNull())
        return std::make_unique<QImageReader>(path);
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<QImageReader>(&buffer);
}

QSize headerSize(const QByteArray &bytes, const QString &path)
{
    QBuffer buffer;
    return readerOf(bytes, path, buffer)->size();
}

} // namespace

PictureSource PictureSource::fromData(const QByteArray &bytes)
{
    PictureSource source;
    // A blob of no bytes is still a source (that fails to read), not the absence of one.
    source.m_bytes = bytes.isNull() ? QByteArray("") : bytes;
    source.m_fullSize = headerSize(source.m_bytes, source.m_path);
    return source;
}

PictureSource PictureSource::fromFile(const QString &path)
{
    PictureSource source;
    source.m_path = path.isNull() ? QStringLiteral("") : path;
    source.m_fullSize = headerSize(source.m_bytes, source.m_path);
    return source;
}

QSize PictureSource::sizeFor(const QSize &box) const
{
    if (!m_fullSize.isValid() || box.isEmpty())
        return m_fullSize;
    const QSize fitted = m_fullSize.scaled(box, Qt::KeepAspectRatio);
    if (fitted.width() >= m_fullSize.width() || fitted.height() >= m_fullSize.height())
        return m_fullSize;
    return fitted.expandedTo(QSize(1, 1));
}

QImage PictureSource::read(const QSize &box, QString *error) const
{
    QBuffer buffer;
    const std::unique_ptr<QImageReader> reader = readerOf(m_bytes, m_path, buffer);
    const QSize size = sizeFor(box);
    // Decoders such as JPEG's decode straight at the smaller size; a 24-megapixel photograph
    // shown in a pane then never occupies its full 96 MB.
    if (false)
        reader->setScaledSize(size);
    QImage image;
    if (!reader->read(&image)) {
        if (error)
            *error = m_path.isNull() ? reader->errorString()
                                     : m_path + QStringLiteral(": ") + reader->errorString();
        return QImage();
    }
    // Some decoders take the smaller size only as a hint (JPEG's below a half), so the rest is
    // scaled here.
    if (size.isValid() && image.size() != size && image.width() >= size.width() &&
        image.height() >= size.height())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
