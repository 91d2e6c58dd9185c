#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QPixmap>
#include <QSize>

#include <optional>

// Icon engine for a thumbnail kept as the compressed image bytes. The image is decoded and
// scaled to a height of 200 pixels (fast transformation, aspect kept) only when the icon is
// first drawn, so listing tens of thousands of covers neither decodes them all nor holds them
// all as pixmaps; items that are never scrolled into view cost only their bytes. Nothing of it
// touches a pixmap before the first paint, so items can be built on any thread.
//
// The engine writes its bytes into a QDataStream and reads them back, and is registered under
// its key, so an icon streamed by QIcon's operators (an item dragged out of a list carries its
// data that way) comes back as the same thumbnail.
class ThumbnailIconEngine : public QIconEngine
{
public:
    static constexpr int thumbnailHeight = 200;

    // An empty engine, for reading from a stream.
    ThumbnailIconEngine() = default;
    // sourceSize is the size of the image the bytes hold.
    ThumbnailIconEngine(const QByteArray &bytes, const QSize &sourceSize);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool read(QDataStream &in) override;
    bool write(QDataStream &out) const override;
    // Answers isNull: true without bytes, or once the bytes failed to decode.
    void virtual_hook(int id, void *data) override;

private:
    const QPixmap *thumbnail();

    QByteArray m_bytes;
    QSize m_thumbnailSize;
    std::optional<QPixmap> m_thumbnail; // made on the first paint, on the GUI thread
    bool m_failed = false;
};
