#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QIODevice>
#include <QList>
#include <QMediaPlayer>
#include <QObject>
#include <QString>
#include <QTimer>

class ActionRegistry;
class MediaDeck;
class QAction;
class QLabel;
class QSlider;
class SoundStream;
class VideoFrameItem;
class eventFilterSliderClass;

// The controls the transport drives besides its commands; each exists twice in the form (the
// time three times).
struct TransportControls
{
    QList<QSlider *> sliders;
    QList<QLabel *> times;
};

// What part of a medium plays: from in to out (milliseconds; out 0: to the end), and whether it
// was started from the scenario, so that its end moves the scenario on.
struct Fragment
{
    qint64 in = 0;
    qint64 out = 0;
    bool fromScenario = false;
};

// The stage's media player and everything that moves or reports it: play and pause, stop and
// rewind, the position sliders and time labels, mute, media errors, and the fragment's end.
// While the stage is held (black), a medium loads paused at its in point and a playing one
// pauses; letting go plays what the hold paused. A medium prepared on another deck can be swapped
// onto the stage; the transport then drives that deck's player. Its commands ("player.play",
// "player.stop", "player.mute") go into the registry, their faces following the player's state.
class Transport : public QObject
{
    Q_OBJECT
public:
    Transport(VideoFrameItem *video, const TransportControls &controls, ActionRegistry &actions,
              QObject *parent = nullptr);

    // The player on the stage; another one after a swap.
    QMediaPlayer *player() const { return m_player; }
    MediaDeck *deck() const { return m_deck; }
    const Fragment &fragment() const { return m_fragment; }
    qint64 timeIN() const { return m_fragment.in; }
    qint64 timeOut() const { return m_fragment.out; }
    bool isScnsPl() const { return m_fragment.fromScenario; }
    bool isPlaying() const { return m_player->state() == QMediaPlayer::PlayingState; }
    // The file, or the name of the collection sound, now set as the media; empty when none.
    QString mediumName() const;
    bool hasMedium() const;

    // Sets a file (only regular files: a named pipe would block the back-end for ever) or a
    // collection's sound as the media, seeks to the fragment's in point and plays. sound: the
    // file has no picture (it only words its failure).
    void loadFile(const QString &path, const Fragment &fragment, bool sound = false);
    void loadSound(std::shared_ptr<SoundStream> stream, const QString &name, const Fragment &fragment);
    // Sets empty content.
    void unload();
    // Puts the deck's medium on the stage as the fragment: opened, sought to the fragment's in
    // point and paused (or still on its way there). It plays at once unless the stage is held.
    // The deck's player and surface are the stage's from now on; the deck that was on the stage
    // is returned, paused, its medium still set.
    MediaDeck *swapIn(MediaDeck *armed, const Fragment &fragment);

    // Toggles play and pause: "Pause" when it paused, "Play" when it started (with nothing
    // loaded, nothing starts).
    QString play();
    // A playing or paused medium goes back to the fragment's in point, paused. Always "Stop".
    QString stop();
    void durationChanged(qint64 duration);
    void mediaStateChanged(QMediaPlayer::State state);
    void positionChanged(qint64 position);
    // A slider was dragged to position.
    void setPosition(int position);
    // A slider was pressed at value (click-to-seek).
    void seekFromSlider(QSlider *slider, int value);
    void handleError();
    void mutevolume();
    // Writes text into the time labels (the item's duration, before the first position).
    void setTimeText(const QString &text);
    // How long a medium may take to open before it counts as failed (tests shorten it).
    void setLoadTimeout(int ms) { m_loadWatch.setInterval(ms); }
    // Holds the stage (on) or lets it go (off); see the class comment.
    void hold(bool on);
    bool held() const { return m_held; }
    // Play, stop and mute, offered (shown) only while there is a medium for them to act on; the
    // keys and the remote control still reach them.
    void offerCommands(bool offered);

signals:
    // The fragment reached its out point and went back to its in point.
    void fragmentEnded(bool fromScenario);
    // The medium failed; text says why in a few Russian words, for the stage.
    void failed(const QString &text);
    // A swap put another player on the stage.
    void playerChanged(QMediaPlayer *player);

private:
    void attach(MediaDeck *deck);
    void detach(MediaDeck *deck);
    void setFragment(const Fragment &fragment);
    void start(const Fragment &fragment);
    void reachOut();
    void followStatus(QMediaPlayer::MediaStatus status);
    void loadTimedOut();
    void seek(qint64 position);
    void showPosition();
    void setPlayGlyph(bool playing);
    void fail(const QString &diagnostic, const QString &stageText);

    VideoFrameItem *m_video;
    QAction *m_play;
    QAction *m_stop;
    QAction *m_mute;
    MediaDeck *m_deck;
    QMediaPlayer *m_player;
    QList<QMetaObject::Connection> m_deckConnections;
    TransportControls m_controls;
    eventFilterSliderClass *m_efs;
    Fragment m_fragment;
    QString m_timeText;
    QTimer m_loadWatch;
    qint64 m_position = 0;
    QElapsedTimer m_sliderShown;
    QTimer m_sliderFlush;
    bool m_ended = false;
    // Counts the media put on the stage, so that a late word of one is not taken for another's.
    quint64 m_media = 0;
    // The medium's failure was reported.
    bool m_failed = false;
    bool m_held = false;
    // The hold paused the medium, or loaded it paused: letting go plays it.
    bool m_resume = false;
};
