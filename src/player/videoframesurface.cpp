#include "player/videoframesurface.h"

VideoFrameSurface::VideoFrameSurface(QObject *parent)
    : QAbstractVideoSurface(parent)
{
}

QList<QVideoFrame::PixelFormat>
VideoFrameSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    // The order and set of Qt's raster painter surface (QGraphicsVideoItem without OpenGL).
    return {QVideoFrame::Format_RGB32, QVideoFrame::Format_RGB24, QVideoFrame::Format_ARGB32,
            QVideoFrame::Format_RGB565};
}

bool VideoFrameSurface::start(const QVideoSurfaceFormat &format)
{
    if (QVideoFrame::imageFormatFromPixelFormat(format.pixelFormat()) == QImage::Format_Invalid ||
        format.frameSize().isEmpty()) {
        setError(UnsupportedFormatError);
        return false;
    }
    QSize size = format.sizeHint();
    if (size.isEmpty())
        size = format.frameSize();
    if (size != m_nativeSize) {
        m_nativeSize = size;
        emit nativeSizeChanged(size);
    }
    m_format = format;
    return QAbstractVideoSurface::start(format);
}

void VideoFrameSurface::stop()
{
    // The back-end takes its buffers back when the stream stops; the last picture stays on
    // screen as a copy until another medium loads.
    if (m_frame.isValid() && m_frame.map(QAbstractVideoBuffer::ReadOnly)) {
        const QImage::Format format = QVideoFrame::imageFormatFromPixelFormat(m_frame.pixelFormat());
        m_still =
            QImage(m_frame.bits(), m_frame.width(), m_frame.height(), m_frame.bytesPerLine(), format).copy();
        m_frame.unmap();
    }
    m_frame = QVideoFrame();
    QAbstractVideoSurface::stop();
}

bool VideoFrameSurface::present(const QVideoFrame &frame)
{
    // At the end of a medium the back-end stops its output, and when the medium is played again
    // it sends frames of the same format without starting it anew; refusing them would end the
    // stream in an error. The surface takes them up in the format it last had.
    if (!isActive()) {
        if (!frame.isValid())
            return true;
        if (!m_format.isValid() || frame.pixelFormat() != m_format.pixelFormat() ||
            frame.size() != m_format.frameSize() || !QAbstractVideoSurface::start(m_format)) {
            setError(StoppedError);
            return false;
        }
    }
    // A flush (every seek) presents an empty frame: the last picture stays rather than a flash
    // of black.
    if (!frame.isValid())
        return true;
    switch (m_gate.judge(frame.startTime())) {
    case FrameGate::Verdict::Drop:
        return true;
    case FrameGate::Verdict::End:
        emit fragmentEnded();
        return true;
    case FrameGate::Verdict::Show:
        break;
    }
    m_frame = frame;
    m_still = QImage();
    ++m_serial;
    emit frameChanged();
    return true;
}

void VideoFrameSurface::clear()
{
    m_gate.newMedium();
    m_frame = QVideoFrame();
    m_still = QImage();
    emit frameChanged();
}
