#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QMediaPlayer;
class SoundSource;
class SoundStream;
class VideoFrameSurface;

// A media player with its own video output and the medium it holds. The stage's transport drives
// one deck; a second one prepares the next medium out of sight and is then swapped onto the stage,
// so that a cut only has to show what is already decoded.
class MediaDeck : public QObject
{
    Q_OBJECT
public:
    // surface: the video output to use (the deck then does not own it); none makes one of its own.
    explicit MediaDeck(VideoFrameSurface *surface = nullptr, QObject *parent = nullptr);
    ~MediaDeck() override;

    QMediaPlayer *player() const { return m_player; }
    VideoFrameSurface *surface() const { return m_surface; }
    // The file, or the name of the collection sound, set as the media; empty when none.
    QString mediumName() const { return m_name; }
    bool hasMedium() const { return !m_name.isEmpty(); }
    // The medium has no picture (a failure is worded for a sound).
    bool isSound() const { return m_sound; }
    // The medium is a collection's sound, read from its blob; it has no path of its own.
    bool isStream() const { return bool(m_source); }
    // The collection sound set as the medium; null for a file or none.
    const SoundStream *soundStream() const;
    // The medium is a collection's sound whose collection file changed since it was set.
    bool isOutdated() const;

    // Sets the medium; the picture of the one before is forgotten. A file goes by its absolute
    // path; a collection's sound is offered to the back-end for as long as it is the medium.
    void setFile(const QString &path, bool sound);
    void setSound(std::shared_ptr<SoundStream> stream, const QString &name);
    // Sets empty content and lets go of what the medium held.
    void unload();
    // Pauses a playing medium. A deck with nothing loaded is left alone, since the back-end
    // cannot pause an empty pipeline and says so; so is one that played to its end, which the
    // back-end would take back to its start.
    void pause();
    // Seeks to position (ms); the video output learns from the first frame there how the
    // medium's frames are stamped.
    void seek(qint64 position);

private:
    QMediaPlayer *m_player;
    VideoFrameSurface *m_surface;
    QString m_name;
    bool m_sound = false;
    std::unique_ptr<SoundSource> m_source;
};
