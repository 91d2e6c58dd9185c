#pragma once

#include <QString>

// Real media files made by ffmpeg from its test sources, for the tests that hand files to the
// media back-end. The container and codecs follow the extension of path: a picture with no
// sound for video containers, a tone for sound files. False when ffmpeg is missing or failed.
bool makeMedia(const QString &path, double seconds);
