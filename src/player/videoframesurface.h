#pragma once

#include <QAbstractVideoSurface>
#include <QImage>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include "player/framegate.h"

// The media player's video output: it keeps the latest frame that its gate lets through and
// asks for it to be painted. It accepts the pixel formats Qt's own painter surface accepts, so
// that the back-end converts frames at the same cost.
class VideoFrameSurface : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit VideoFrameSurface(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    bool start(const QVideoSurfaceFormat &format) override;
    void stop() override;
    bool present(const QVideoFrame &frame) override;

    FrameGate &gate() { return m_gate; }

    // The frame to paint: the latest one let through, or, once the stream stopped, a copy of it.
    const QVideoFrame &frame() const { return m_frame; }
    const QImage &still() const { return m_still; }
    // Counts the frames let through, so a painter can tell a new frame from one painted before.
    quint64 serial() const { return m_serial; }
    // Forgets the picture and how the frames of the medium were stamped (a new medium is loading).
    void clear();

    // The picture's size with its pixel aspect ratio applied; empty before the first format.
    QSize nativeSize() const { return m_nativeSize; }

signals:
    void frameChanged();
    void nativeSizeChanged(const QSize &size);
    // The first frame at or past the out point arrived; it was not shown.
    void fragmentEnded();

private:
    FrameGate m_gate;
    QVideoFrame m_frame;
    QImage m_still;
    QVideoSurfaceFormat m_format;
    QSize m_nativeSize;
    quint64 m_serial = 0;
};
