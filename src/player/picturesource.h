#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Where a shown picture comes from (an image blob of a collection or an image file), kept so
// that the picture can be decoded at the size it is shown at rather than whole, and again more
// sharply when it is shown larger.
class PictureSource
{
public:
    PictureSource() = default;
    static PictureSource fromData(const QByteArray &bytes);
    static PictureSource fromFile(const QString &path);

    bool isNull() const { return m_bytes.isNull() && m_path.isNull(); }
    // The picture's own size as its header gives it; invalid when the header tells none.
    QSize fullSize() const { return m_fullSize; }
    // The size read() decodes at for a box: the full size fitted into the box with its
    // proportions kept, never larger than the full size.
    QSize sizeFor(const QSize &box) const;
    // Decodes the picture at sizeFor(box); a null image and the reason in *error on failure.
    QImage read(const QSize &box, QString *error = nullptr) const;

private:
    QByteArray m_bytes;
    QString m_path;
    QSize m_fullSize;
};
