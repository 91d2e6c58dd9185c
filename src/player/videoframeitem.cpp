/*
 * Paints the latest frame of a video surface into a rectangle of the video's native size and
 * reports each new frame once. setSurface moves two connections onto the surface: a new frame
 * schedules a repaint, and a new native size goes through followSize, which reshapes the
 * rectangle. paint draws the live frame or, once the stream stopped, the surface's still copy;
 * comparing the surface's serial with m_lastPainted keeps repeated repaints of one frame from
 * emitting framePainted again.
 */
#include "player/videoframeitem.h"

#include <QPainter>

#include "player/videoframesurface.h"

VideoFrameItem::VideoFrameItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    setSurface(new VideoFrameSurface(this));
}

void VideoFrameItem::setSurface(VideoFrameSurface *surface)
{
    // A null or unchanged surface leaves everything as it was and emits nothing.
    if (surface == m_surface || !surface)
        return;
    disconnect(m_frames);
    disconnect(m_sizes);
    m_surface = surface;
    m_frames = connect(m_surface, &VideoFrameSurface::frameChanged, this, [this] { update(); });
    m_sizes = connect(m_surface, &VideoFrameSurface::nativeSizeChanged, this, &VideoFrameItem::followSize);
    // Its serials count apart from the last surface's: the frame it holds is new here.
    m_lastPainted = ~quint64(0);
    followSize(m_surface->nativeSize());
    update();
    emit surfaceChanged(m_surface);
}

QRectF VideoFrameItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void VideoFrameItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QVideoFrame frame = m_surface->frame();
    if (frame.isValid()) {
        if (!frame.map(QAbstractVideoBuffer::ReadOnly))
            return;
        const QImage image(frame.bits(), frame.width(), frame.height(), frame.bytesPerLine(),
                           QVideoFrame::imageFormatFromPixelFormat(frame.pixelFormat()));
        painter->drawImage(boundingRect(), image, image.rect());
        frame.unmap();
        if (m_surface->serial() != m_lastPainted) {
            m_lastPainted = m_surface->serial();
            emit framePainted(m_surface->gate().positionOf(frame.startTime()));
        }
    } else if (!m_surface->still().isNull()) {
        painter->drawImage(boundingRect(), m_surface->still(), m_surface->still().rect());
    }
}

void VideoFrameItem::followSize(const QSize &size)
{
    if (size.isEmpty() || QSizeF(size) == m_size)
        return;
    prepareGeometryChange();
    m_size = QSizeF(size);
    emit sizeChanged();
}
