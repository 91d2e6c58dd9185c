#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QVector>

class QGraphicsView;
class VideoFrameItem;

// What the stage's video item painted into the window, frame by frame: the number each numbered
// film frame shows, read from the window's own pixels the moment it was painted, and when. A frame
// the stage received but never painted is not here; that is the point.
class PaintedFrames : public QObject
{
public:
    struct Frame
    {
        int number = -1;     // -1: no numbered frame could be read there
        qint64 at = 0;       // ns on the recorder's clock
        qint64 position = 0; // where the frame begins in its medium (us), as the item says
    };

    PaintedFrames(VideoFrameItem *item, QGraphicsView *view, QObject *parent = nullptr);

    const QVector<Frame> &frames() const { return m_frames; }
    void clear() { m_frames.clear(); }
    // The recorder's clock, to mark other moments on the same scale.
    qint64 now() const { return m_clock.nsecsElapsed(); }

    // The frames painted from at (inclusive) to before (exclusive) ns.
    QVector<Frame> between(qint64 from, qint64 before) const;

private:
    void painted(qint64 position);

    VideoFrameItem *m_item;
    QGraphicsView *m_view;
    QElapsedTimer m_clock;
    QVector<Frame> m_frames;
};
