/*
 * Records each paint of a video item as a Frame. On every framePainted signal it stamps the time
 * on its own clock and keeps the position the item reports. It also reads the frame number from
 * the window's backing-store pixels where the item lies. Frames stay in painting order, and
 * between() picks them by time.
 */
#include "paintedframes.h"

#include <QBackingStore>
#include <QGraphicsView>
#include <QImage>

#include "mediafixture.h"
#include "player/videoframeitem.h"
#include "player/videoframesurface.h"

PaintedFrames::PaintedFrames(VideoFrameItem *item, QGraphicsView *view, QObject *parent)
    : QObject(parent)
    , m_item(item)
    , m_view(view)
{
    // Started here, so at and now() count nanoseconds from the moment the recorder was made.
    m_clock.start();
    connect(item, &VideoFrameItem::framePainted, this, &PaintedFrames::painted);
}

void PaintedFrames::painted(qint64 position)
{
    Frame frame;
    frame.at = now();
    frame.position = position;
    // The item has just drawn into the window's backing store, whose pixels are what the screen
    // gets; the picture lies where the item is mapped into the window.
    QWidget *window = m_view->window();
    QBackingStore *store = window->backingStore();
    // When there is no store, or its paint device is not a QImage, number stays -1.
    const QImage *pixels = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    if (pixels) {
        const QRect inView = m_view->mapFromScene(m_item->sceneBoundingRect()).boundingRect();
        const QRect inWindow = inView.translated(m_view->viewport()->mapTo(window, QPoint(0, 0)));
        const qreal ratio = pixels->devicePixelRatio();
        // Window coordinates become device pixels. At ratio 2, a rect at (10,20) of 160x120
        // becomes (20,40) of 320x240, and after adjusted() it is read as (21,41) of 318x238, one
        // pixel in from each edge.
        const QRect area =
            QRectF(QPointF(inWindow.topLeft()) * ratio, QSizeF(inWindow.size()) * ratio).toRect();
        frame.number = frameNumberIn(*pixels, area.adjusted(1, 1, -1, -1));
    }
    m_frames.push_back(frame);
}

QVector<PaintedFrames::Frame> PaintedFrames::between(qint64 from, qint64 before) const
{
    QVector<Frame> found;
    for (const Frame &frame : m_frames) {
        if (frame.at >= from && frame.at < before)
            found.push_back(frame);
    }
    return found;
}
