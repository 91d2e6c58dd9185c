#pragma once

#include <QString>

// Real media files made by ffmpeg from its test sources, for the tests that hand files to the
// media back-end. The container and codecs follow the extension of path: a picture with no
// sound for video containers, a tone for sound files. ffmpeg is part of the set-up: without it
// the run stops with a message. False, with ffmpeg's complaint, when it could not make the file.
bool makeMedia(const QString &path, double seconds);
