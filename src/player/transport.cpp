#include "player/transport.h"

#include <limits>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>

#include "common/actionregistry.h"
#include "player/eventfiltersliderclass.h"
#include "player/mediadeck.h"
#include "player/mediafailure.h"
#include "player/playerlog.h"
#include "player/videoframeitem.h"
#include "player/videoframesurface.h"
#include "store/soundstream.h"
#include "store/timetext.h"

namespace {

const QChar playGlyph(0xF40A);
const QChar pauseGlyph(0xF3E4);
const QChar soundGlyph(0xF57E);
const QChar mutedGlyph(0xF581);

// The back-end now and then loses the error of a damaged file and would leave the pane black
// without a word; a medium not open by then counts as failed.
constexpr int loadTimeoutMs = 10000;

// A sound alone ends at its out point by its position, read every millisecond. With a picture
// the frames end a fragment and the position only moves the sliders and the time.
constexpr int soundNotifyMs = 1;
constexpr int pictureNotifyMs = 40;

// With a picture the frames decide where a fragment ends; the position only ends it when no
// frame came past the out point this long after it (a stalled or finished video stream).
constexpr qint64 frameSlackMs = 500;

// Positions come every millisecond, which would redraw the sliders hundreds of times a second;
// they are moved at most this often, the last position always landing.
constexpr int sliderPeriodMs = 40;

int toSlider(qint64 ms)
{
    return int(qBound<qint64>(0, ms, std::numeric_limits<int>::max()));
}

// Space and the remote control play a medium whose buttons a failure disabled: it may yet open.
ActionSpec playSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("player.play");
    spec.text = QString::fromUtf8("Воспроизвести");
    spec.glyph = QString(playGlyph);
    spec.toolTip = QString::fromUtf8("Воспроизведение / пауза (пробел)");
    spec.runsWhenDisabled = true;
    return spec;
}

ActionSpec stopSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("player.stop");
    spec.text = QString::fromUtf8("Стоп");
    spec.glyph = QString(QChar(0xF4DB));
    spec.toolTip = QString::fromUtf8("Стоп: к началу фрагмента");
    spec.runsWhenDisabled = true;
    return spec;
}

// "M" is a key of the window of its own: the mute works while the buttons are hidden.
ActionSpec muteSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("player.mute");
    spec.text = QString::fromUtf8("Выключить звук");
    spec.glyph = QString(soundGlyph);
    spec.toolTip = QString::fromUtf8("Выключить или включить звук (M)");
    spec.runsWhenDisabled = true;
    return spec;
}

} // namespace

Transport::Transport(VideoFrameItem *video, const TransportControls &controls, ActionRegistry &actions,
                     QObject *parent)
    : QObject(parent)
    , m_video(video)
    , m_play(actions.add(playSpec()))
    , m_stop(actions.add(stopSpec()))
    , m_mute(actions.add(muteSpec()))
    , m_deck(new MediaDeck(video->surface(), this))
    , m_player(m_deck->player())
    , m_controls(controls)
    , m_efs(new eventFilterSliderClass(this, this))
{
    attach(m_deck);
    m_loadWatch.setSingleShot(true);
    m_loadWatch.setInterval(loadTimeoutMs);
    connect(&m_loadWatch, &QTimer::timeout, this, &Transport::loadTimedOut);
    m_sliderFlush.setSingleShot(true);
    m_sliderFlush.setInterval(sliderPeriodMs);
    connect(&m_sliderFlush, &QTimer::timeout, this, &Transport::showPosition);

    connect(m_play, &QAction::triggered, this, [this] { play(); });
    connect(m_stop, &QAction::triggered, this, [this] { stop(); });
    connect(m_mute, &QAction::triggered, this, &Transport::mutevolume);
    for (QSlider *slider : qAsConst(m_controls.sliders)) {
        connect(slider, &QSlider::sliderMoved, this, &Transport::setPosition);
        slider->setMouseTracking(true);
        slider->installEventFilter(m_efs);
    }
}

void Transport::attach(MediaDeck *deck)
{
    m_deck = deck;
    m_player = deck->player();
    QMediaPlayer *player = m_player;
    player->setNotifyInterval(player->isVideoAvailable() ? pictureNotifyMs : soundNotifyMs);
    VideoFrameSurface *surface = deck->surface();
    m_deckConnections = {
        connect(player, &QMediaPlayer::videoAvailableChanged, this,
                [player](bool video) { player->setNotifyInterval(video ? pictureNotifyMs : soundNotifyMs); }),
        // An end posted by a surface that has left the stage since is no end of this fragment.
        connect(
            surface, &VideoFrameSurface::fragmentEnded, this,
            [this, surface] {
                if (surface == m_deck->surface())
                    reachOut();
            },
            Qt::QueuedConnection),
        connect(player, &QMediaPlayer::stateChanged, this, &Transport::mediaStateChanged),
        connect(player, &QMediaPlayer::positionChanged, this, &Transport::positionChanged),
        connect(player, &QMediaPlayer::durationChanged, this, &Transport::durationChanged),
        connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
                &Transport::handleError),
        connect(player, &QMediaPlayer::mediaStatusChanged, this, &Transport::followStatus)};
}

void Transport::detach(MediaDeck *deck)
{
    for (const QMetaObject::Connection &connection : qAsConst(m_deckConnections))
        disconnect(connection);
    m_deckConnections.clear();
    Q_UNUSED(deck)
}

QString Transport::mediumName() const
{
    return m_deck->mediumName();
}

bool Transport::hasMedium() const
{
    return m_deck->hasMedium();
}

void Transport::loadFile(const QString &path, const Fragment &fragment, bool sound)
{
    if (!QFileInfo(path).isFile()) {
        const MediaFailure::Kind kind = MediaFailure::ofPath(path);
        fail(QStringLiteral("%1: %2").arg(kind == MediaFailure::Kind::Missing
                                              ? QStringLiteral("no such file")
                                              : QStringLiteral("not a regular file, not played"),
                                          path),
             MediaFailure::stageText(kind, sound));
        return;
    }
    ++m_media;
    m_deck->setFile(path, sound);
    start(fragment);
}

void Transport::loadSound(std::shared_ptr<SoundStream> stream, const QString &name, const Fragment &fragment)
{
    ++m_media;
    m_deck->setSound(std::move(stream), name);
    start(fragment);
}

MediaDeck *Transport::swapIn(MediaDeck *armed, const Fragment &fragment)
{
    MediaDeck *old = m_deck;
    ++m_media;
    detach(old);
    // Paused, not stopped: the swap must not wait for the old pipeline to wind down.
    old->pause();
    old->surface()->gate().end();
    armed->setParent(this);
    attach(armed);
    m_player->setMuted(old->player()->isMuted());
    m_player->setVolume(old->player()->volume());
    m_video->setSurface(armed->surface());
    emit playerChanged(m_player);
    setFragment(fragment);
    if (m_player->mediaStatus() == QMediaPlayer::LoadingMedia ||
        m_player->mediaStatus() == QMediaPlayer::UnknownMediaStatus)
        m_loadWatch.start();
    else
        m_loadWatch.stop();
    durationChanged(m_player->duration());
    setPlayGlyph(isPlaying());
    if (m_held) {
        m_resume = true;
        return old;
    }
    // Already at its in point: a seek now would throw away the frame decoded there.
    m_resume = false;
    m_ended = false;
    m_deck->surface()->gate().reopen();
    m_player->play();
    return old;
}

void Transport::setFragment(const Fragment &fragment)
{
    m_fragment = fragment;
    if (m_fragment.out > 0 && m_fragment.out <= m_fragment.in) {
        qCWarning(lcPlayer, "the fragment ends (%lld ms) before it starts (%lld ms); it plays to the end",
                  m_fragment.out, m_fragment.in);
        m_fragment.out = 0;
    }
    m_ended = false;
    m_failed = false;
    m_deck->surface()->gate().setWindow(m_fragment.in * 1000, m_fragment.out * 1000);
    // A new medium may well play where the last one failed.
    m_play->setEnabled(true);
}

void Transport::start(const Fragment &fragment)
{
    setFragment(fragment);
    m_loadWatch.start();
    // Followed closely until the medium shows it has a picture.
    m_player->setNotifyInterval(soundNotifyMs);
    m_deck->seek(m_fragment.in);
    durationChanged(m_player->duration());
    if (m_held) {
        // Behind a black stage: ready at its in point, played when the stage comes back.
        m_player->pause();
        m_resume = true;
        return;
    }
    play();
}

void Transport::unload()
{
    ++m_media;
    m_loadWatch.stop();
    m_deck->unload();
    m_resume = false;
}

QString Transport::play()
{
    // The presenter decides now: letting go of the hold leaves the medium as it is.
    m_resume = false;
    if (isPlaying()) {
        m_player->pause();
        return QStringLiteral("Pause");
    }
    // A medium that played to its end would start again from 0, before the fragment.
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia || m_player->position() < m_fragment.in)
        m_deck->seek(m_fragment.in);
    m_ended = false;
    m_deck->surface()->gate().reopen();
    m_player->play();
    return QStringLiteral("Play");
}

QString Transport::stop()
{
    const QMediaPlayer::State state = m_player->state();
    if (state == QMediaPlayer::PlayingState || state == QMediaPlayer::PausedState) {
        m_player->pause();
        seek(m_fragment.in);
        durationChanged(m_player->duration());
    }
    return QStringLiteral("Stop");
}

void Transport::durationChanged(qint64 duration)
{
    const int low = m_fragment.out > 0 ? toSlider(m_fragment.in) : 0;
    const int high = m_fragment.out > 0 ? toSlider(m_fragment.out) : toSlider(duration);
    for (QSlider *slider : qAsConst(m_controls.sliders))
        slider->setRange(low, high);
}

void Transport::mediaStateChanged(QMediaPlayer::State state)
{
    setPlayGlyph(state == QMediaPlayer::PlayingState);
}

void Transport::positionChanged(qint64 position)
{
    setTimeText(position == 0 ? QStringLiteral("0:00:00") : sec2Timestr((position - m_fragment.in) / 1000.0));
    m_position = position;
    if (!m_sliderShown.isValid() || m_sliderShown.elapsed() >= sliderPeriodMs)
        showPosition();
    else if (!m_sliderFlush.isActive())
        m_sliderFlush.start();
    if (m_fragment.out <= 0 || m_ended || position < m_fragment.out)
        return;
    if (m_player->isVideoAvailable() && position < m_fragment.out + frameSlackMs)
        return;
    reachOut();
}

void Transport::showPosition()
{
    m_sliderFlush.stop();
    m_sliderShown.start();
    for (QSlider *slider : qAsConst(m_controls.sliders)) {
        // The presenter's drag moves the handle, not the playback's position.
        if (!slider->isSliderDown())
            slider->setValue(toSlider(m_position));
    }
}

void Transport::setPosition(int position)
{
    seek(position);
    const QString tip = sec2Timestr(position / 1000.0);
    for (QSlider *slider : qAsConst(m_controls.sliders))
        slider->setToolTip(tip);
}

void Transport::seekFromSlider(QSlider *slider, int value)
{
    const bool playing = isPlaying();
    if (playing)
        m_player->pause();
    slider->setValue(value);
    seek(value);
    if (playing)
        m_player->play();
}

void Transport::handleError()
{
    m_loadWatch.stop();
    m_play->setEnabled(false);
    // The back-end may report one failure twice (a codec it has no decoder for, then the missing
    // plug-in); the first says best why.
    if (m_failed)
        return;
    const QMediaPlayer::Error error = m_player->error();
    const QString path = m_deck->isStream() ? QString() : mediumName();
    // A collection's sound says itself why its reading stopped.
    const SoundStream *stream = m_deck->soundStream();
    const MediaFailure::Kind kind = stream && stream->failure().error == StoreError::Changed
                                        ? MediaFailure::Kind::Changed
                                        : MediaFailure::ofError(error, path);
    fail(QStringLiteral("media error %1: %2 (%3)").arg(int(error)).arg(m_player->errorString(), mediumName()),
         MediaFailure::stageText(kind, m_deck->isSound()));
}

void Transport::fail(const QString &diagnostic, const QString &stageText)
{
    m_failed = true;
    qCWarning(lcPlayer, "%s", qUtf8Printable(diagnostic));
    emit failed(stageText);
}

void Transport::hold(bool on)
{
    if (on == m_held)
        return;
    m_held = on;
    if (on) {
        m_resume = isPlaying();
        if (m_resume)
            m_player->pause();
        return;
    }
    const bool resume = m_resume;
    m_resume = false;
    if (resume && !isPlaying())
        play();
}

void Transport::mutevolume()
{
    const bool muted = !m_player->isMuted();
    m_player->setMuted(muted);
    m_mute->setIconText(QString(muted ? mutedGlyph : soundGlyph));
    m_mute->setText(muted ? QString::fromUtf8("Включить звук") : QString::fromUtf8("Выключить звук"));
}

void Transport::followStatus(QMediaPlayer::MediaStatus status)
{
    if (status != QMediaPlayer::LoadingMedia && status != QMediaPlayer::UnknownMediaStatus)
        m_loadWatch.stop();
    // An out point at or past the end of the medium (a file shorter than its record says, a film
    // whose out point is its length) is reached when the medium ends. Not while the player tells
    // of its end: it is still settling its state, and the next item may be loaded into it.
    if (status == QMediaPlayer::EndOfMedia && m_fragment.out > 0) {
        const quint64 medium = m_media;
        QMetaObject::invokeMethod(
            this,
            [this, medium] {
                if (m_media == medium && m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
                    reachOut();
            },
            Qt::QueuedConnection);
    }
}

void Transport::loadTimedOut()
{
    if (m_player->mediaStatus() != QMediaPlayer::LoadingMedia)
        return;
    // A local file that stalls the back-end is one whose error it lost: told as that error.
    const QString path = m_deck->isStream() ? QString() : mediumName();
    fail(
        QStringLiteral("%1 did not open within %2 s").arg(mediumName()).arg(m_loadWatch.interval() / 1000),
        MediaFailure::stageText(MediaFailure::ofError(QMediaPlayer::ResourceError, path), m_deck->isSound()));
}

void Transport::reachOut()
{
    if (m_ended)
        return;
    m_ended = true;
    m_deck->surface()->gate().end();
    m_deck->pause();
    const quint64 medium = m_media;
    emit fragmentEnded(m_fragment.fromScenario);
    // Back to the in point only if the fragment stays on the stage. When the lesson has gone on
    // to another medium, going back would decode from the key frame before the in point at the
    // very moment the next fragment starts, and take the processor from its first frames.
    if (m_media != medium)
        return;
    m_deck->seek(m_fragment.in);
    // A medium that played to its end has stopped; paused, it shows the in point's frame again.
    m_player->pause();
}

void Transport::seek(qint64 position)
{
    // The presenter moved the playback: the fragment's end may come again.
    m_ended = false;
    m_deck->surface()->gate().reopen();
    m_deck->seek(position);
}

void Transport::setTimeText(const QString &text)
{
    // Positions come every millisecond; a label repaints only when its text changes.
    if (text == m_timeText)
        return;
    m_timeText = text;
    for (QLabel *label : qAsConst(m_controls.times))
        label->setText(text);
}

void Transport::setPlayGlyph(bool playing)
{
    m_play->setIconText(QString(playing ? pauseGlyph : playGlyph));
    m_play->setText(playing ? QString::fromUtf8("Пауза") : QString::fromUtf8("Воспроизвести"));
}

void Transport::offerCommands(bool offered)
{
    for (QAction *command : {m_play, m_stop, m_mute})
        command->setVisible(offered);
}
