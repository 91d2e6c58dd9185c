#include "player/mediadeck.h"

#include <QFileInfo>
#include <QIODevice>
#include <QMediaPlayer>
#include <QUrl>

#include "player/videoframesurface.h"
#include "store/memorysound.h"

MediaDeck::MediaDeck(VideoFrameSurface *surface, QObject *parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this))
    , m_surface(surface ? surface : new VideoFrameSurface(this))
{
    m_player->setVideoOutput(m_surface);
}

MediaDeck::~MediaDeck()
{
    // The back-end may still read the stream while it stops.
    m_player->setMedia(QMediaContent());
}

void MediaDeck::setFile(const QString &path, bool sound)
{
    releaseStream();
    m_name = path;
    m_sound = sound;
    m_surface->clear();
    m_player->setMedia(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    m_memory.reset();
}

void MediaDeck::setMemory(std::shared_ptr<const MemorySound> sound, const QString &name)
{
    m_surface->clear();
    releaseStream();
    m_name = name;
    m_sound = true;
    m_player->setMedia(QUrl::fromLocalFile(sound->path()));
    m_memory = std::move(sound);
}

void MediaDeck::setStream(std::unique_ptr<QIODevice> stream, const QString &name)
{
    m_surface->clear();
    releaseStream();
    m_stream = std::move(stream);
    m_name = name;
    m_sound = true;
    m_player->setMedia(QMediaContent(), m_stream.get());
    m_memory.reset();
}

void MediaDeck::releaseStream()
{
    // The back-end lets go of a stream only when it is given other media.
    if (!m_stream)
        return;
    m_player->setMedia(QMediaContent());
    m_stream.reset();
}

void MediaDeck::pause()
{
    if (hasMedium())
        m_player->pause();
}

void MediaDeck::unload()
{
    // Cleared first, so that the stopping stream leaves no copy of its last frame behind.
    m_surface->clear();
    m_player->setMedia(QMediaContent());
    m_stream.reset();
    m_memory.reset();
    m_name.clear();
    m_sound = false;
}
