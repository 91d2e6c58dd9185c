#pragma once

#include <QGraphicsObject>

class VideoFrameSurface;

// The video of the player's video page: a scene item that paints the frames a surface, the media
// player's video output, lets through: its own, or the surface of a medium prepared out of sight
// that was put on the stage. Its rectangle is the video's native size, so fitting the view to the
// item fits the picture.
class VideoFrameItem : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit VideoFrameItem(QGraphicsItem *parent = nullptr);

    // The surface painted now.
    VideoFrameSurface *surface() const { return m_surface; }
    // Paints surface from now on, starting with the frame it holds.
    void setSurface(VideoFrameSurface *surface);
    QSizeF size() const { return m_size; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // The item's rectangle changed with the video's size.
    void sizeChanged();
    // A frame was painted for the first time; start is where it begins in the medium
    // (microseconds, -1 for a frame without a time).
    void framePainted(qint64 startUs);
    // Another surface is painted.
    void surfaceChanged(VideoFrameSurface *surface);

private:
    void followSize(const QSize &size);

    VideoFrameSurface *m_surface = nullptr;
    QMetaObject::Connection m_frames;
    QMetaObject::Connection m_sizes;
    QSizeF m_size{320, 240};
    quint64 m_lastPainted = 0;
};
