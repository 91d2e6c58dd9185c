#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A still of a video file for its slot's card, read by the media framework itself: the frame
// shown at `at` milliseconds (or half-way through a shorter film), converted to square pixels and
// scaled to fit within bound. It blocks until the frame is decoded or the time limit passes, so
// it belongs on a worker thread; a null image when the file has no picture to give.
namespace VideoStill {
QImage grab(const QString &path, const QSize &bound, qint64 at = 1000, int timeoutMs = 10000);
}
