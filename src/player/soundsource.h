#pragma once

#include <QUrl>

#include <memory>

class SoundStream;

// A collection's sound offered to the media back-end under an address of its own, which a source
// element of ours reads straight from the blob on the back-end's streaming thread. QMediaPlayer
// reads a QIODevice only on the device's thread, a round trip through the window's event loop for
// every block, which made a sound from a collection start several times slower than the same
// file. The address opens for as long as this object lives; what the back-end opened it keeps
// until it lets go.
class SoundSource
{
public:
    explicit SoundSource(std::shared_ptr<SoundStream> stream);
    // Withdraws the address.
    ~SoundSource();
    SoundSource(const SoundSource &) = delete;
    SoundSource &operator=(const SoundSource &) = delete;

    QUrl url() const;
    SoundStream &stream() const { return *m_stream; }

private:
    quint64 m_id;
    std::shared_ptr<SoundStream> m_stream;
};
