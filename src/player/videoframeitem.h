#pragma once

#include <QGraphicsObject>

class VideoFrameSurface;

// The video of player page 0: a scene item that paints the frames its own surface, the media
// player's video output, lets through. Its rectangle is the video's native size, so fitting the
// view to the item fits the picture.
class VideoFrameItem : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit VideoFrameItem(QGraphicsItem *parent = nullptr);

    VideoFrameSurface *surface() const { return m_surface; }
    QSizeF size() const { return m_size; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // The item's rectangle changed with the video's size.
    void sizeChanged();
    // A frame was painted for the first time; start is its time in the medium (microseconds).
    void framePainted(qint64 startUs);

private:
    void followSize(const QSize &size);

    VideoFrameSurface *m_surface;
    QSizeF m_size{320, 240};
    quint64 m_lastPainted = 0;
};
