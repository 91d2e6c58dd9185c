#pragma once

#include <QString>

// What a media file's own bytes say about its length, read without the media framework: a
// container whose header states it (MP4 and its family, Matroska and WebM, AVI), or a sound whose
// headers TagLib reads (WAV, MP3, and Vorbis, Opus and FLAC in Ogg). A few small reads each,
// against a load by the framework's discoverer, which is asked only where these give nothing.
// Only regular files are opened: a named pipe or a device would block the reader. Blocks for as
// long as the file system takes; safe on any thread.
namespace LengthReader {

struct Stated
{
    enum class Outcome {
        NotAFile,     // missing, a folder, a pipe, a device: it has no length
        Stated,       // milliseconds holds the length
        AskDiscoverer // nothing the readers trust; the framework may still know
    };
    Outcome outcome = Outcome::AskDiscoverer;
    qint64 milliseconds = 0;
};

Stated statedLength(const QString &path);

} // namespace LengthReader
