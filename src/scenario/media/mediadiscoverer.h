#pragma once

#include <functional>
#include <memory>

#include <QString>

// Reads the length of media files with the media framework's own discoverer, on a thread of its
// own that runs the discoverers' main context, a few files at a time; a WAV or MP3 file's
// length is read from its headers there, which is much faster. Each file has a bound:
// one the discoverer does not finish within it answers 0 and its discoverer starts afresh. Only
// regular files are handed over (a named pipe would block a reader for ever); anything else
// answers 0. Every member may be called from any thread.
class MediaDiscoverer
{
public:
    // Called once per file, on the discoverer's thread, with the length in milliseconds (0 when
    // it is not known).
    using Answer = std::function<void(qint64 milliseconds)>;

    MediaDiscoverer();
    // Waits for the thread to stop; answers not yet given are never given.
    ~MediaDiscoverer();
    MediaDiscoverer(const MediaDiscoverer &) = delete;
    MediaDiscoverer &operator=(const MediaDiscoverer &) = delete;

    void discover(const QString &path, Answer answer);
    void setParallel(int discoverers);
    void setTimeout(int milliseconds);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
