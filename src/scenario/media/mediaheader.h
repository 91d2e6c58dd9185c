#pragma once

#include <optional>

#include <QString>

// The length of a media file as its own header states it, for the containers that state it
// plainly: the MP4 and QuickTime family (mp4, m4v, m4a, mov), whose movie header holds the
// length and its time scale, and Matroska and WebM, whose segment information does. Reading it takes a few
// small reads instead of a load by the media back-end, which costs tens of milliseconds a file. Nothing for
// any other file, for a header that states no length, or for one that cannot be trusted; the back-end is
// asked then.
namespace MediaHeader {

std::optional<qint64> durationMs(const QString &path);

} // namespace MediaHeader
