#include "player/mediadeck.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "player/soundsource.h"
#include "player/videoframesurface.h"
#include "store/soundstream.h"

MediaDeck::MediaDeck(VideoFrameSurface *surface, QObject *parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this))
    , m_surface(surface ? surface : new VideoFrameSurface(this))
{
    m_player->setVideoOutput(m_surface);
}

MediaDeck::~MediaDeck()
{
    // The back-end may still read the sound while it stops.
    m_player->setMedia(QMediaContent());
}

void MediaDeck::setFile(const QString &path, bool sound)
{
    // A sound set before is withdrawn once the back-end has the new medium.
    const std::unique_ptr<SoundSource> previous = std::move(m_source);
    m_name = path;
    m_sound = sound;
    m_surface->clear();
    m_player->setMedia(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void MediaDeck::setSound(std::shared_ptr<SoundStream> stream, const QString &name)
{
    const std::unique_ptr<SoundSource> previous = std::move(m_source);
    m_source = std::make_unique<SoundSource>(std::move(stream));
    m_name = name;
    m_sound = true;
    m_surface->clear();
    m_player->setMedia(m_source->url());
}

const SoundStream *MediaDeck::soundStream() const
{
    return m_source ? &m_source->stream() : nullptr;
}

bool MediaDeck::isOutdated() const
{
    return m_source && m_source->stream().fileChanged();
}

void MediaDeck::pause()
{
    if (hasMedium() && m_player->state() == QMediaPlayer::PlayingState)
        m_player->pause();
}

void MediaDeck::seek(qint64 position)
{
    m_surface->gate().expectFrom(position * 1000);
    m_player->setPosition(position);
}

void MediaDeck::unload()
{
    // Cleared first, so that the stopping stream leaves no copy of its last frame behind.
    m_surface->clear();
    m_player->setMedia(QMediaContent());
    m_source.reset();
    m_name.clear();
    m_sound = false;
}
