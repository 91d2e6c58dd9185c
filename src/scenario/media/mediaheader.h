#pragma once

#include <optional>

#include <QString>

class QIODevice;

// The length of a media file as its own header states it, for the containers that state it
// plainly: the MP4 and QuickTime family (mp4, m4v, m4a, mov), whose movie header holds the length
// and its time scale; Matroska and WebM, whose segment information does; and AVI, whose main
// header holds the frame count and each frame's time. Reading it takes a few small reads instead
// of a load by the media back-end, which costs tens of milliseconds a file. Nothing for any other
// file, for a header that states no length, or for one that cannot be trusted; the back-end is
// asked then. The readers take outside bytes: whatever they hold, they read only within the file
// and a bounded number of boxes, elements or chunks.
namespace MediaHeader {

// Any of the three, told apart by the file's first bytes.
std::optional<qint64> durationMs(const QString &path);
std::optional<qint64> durationMs(QIODevice &file);

// Each family alone; nothing for a file of another family.
std::optional<qint64> mp4DurationMs(QIODevice &file);
std::optional<qint64> matroskaDurationMs(QIODevice &file);
std::optional<qint64> aviDurationMs(QIODevice &file);

} // namespace MediaHeader
