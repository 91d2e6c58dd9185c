#pragma once

#include <QString>

struct _GstDiscoverer;

// The media framework's own discoverer, for the files whose length their headers do not state:
// it loads the file as the player would, which takes tens of milliseconds or more. Made, used and
// destroyed on one thread, which it blocks while it reads; the thread is a reader's lane, which
// its owner abandons when it takes too long.
class MediaDiscoverer
{
public:
    MediaDiscoverer();
    ~MediaDiscoverer();
    MediaDiscoverer(const MediaDiscoverer &) = delete;
    MediaDiscoverer &operator=(const MediaDiscoverer &) = delete;

    // The length of a regular file in milliseconds; 0 when it is not known within timeout (the
    // discoverer keeps no bound below a second).
    qint64 durationMs(const QString &path, int timeoutMs);

private:
    _GstDiscoverer *m_discoverer = nullptr;
};
