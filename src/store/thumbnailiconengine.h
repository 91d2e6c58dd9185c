#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QPixmap>
#include <QSize>

// Icon engine for a thumbnail kept as the compressed image bytes. The image is decoded and
// scaled to a height of 200 pixels (fast transformation, aspect kept) only when the icon is
// first drawn, so listing tens of thousands of covers neither decodes them all nor holds them
// all as pixmaps; items that are never scrolled into view cost only their bytes.
class ThumbnailIconEngine : public QIconEngine
{
public:
    static constexpr int thumbnailHeight = 200;

    // sourceSize is the image size read from the header of bytes.
    ThumbnailIconEngine(const QByteArray &bytes, const QSize &sourceSize);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    const QPixmap &thumbnail();

    QByteArray m_bytes;
    QSize m_thumbnailSize;
    QPixmap m_thumbnail;
    bool m_decoded = false;
};
