#pragma once

#include <atomic>
#include <vector>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>

class MainUi;
class QMediaPlayer;
class QModelIndex;
class VideoFrameSurface;

// Watches the real window play its scenario: every slot presented (by the list's own presenter,
// which it wraps), when the fragment of each slot reached its out point, and when the next slot
// showed on screen: the first video frame at or past its in point painted, the sound moving
// past its in point, or a still put on its page.
class AdvanceWatch : public QObject
{
public:
    enum class Shows { Picture, Sound, Still };

    struct Presentation
    {
        int row = -1;
        Shows shows = Shows::Still;
        qint64 inMs = 0;
        qint64 outMs = 0;
        // A step the benchmark asked for (a still does not go on by itself), not an advance.
        bool byHand = false;
        qint64 presentedNs = -1;
        qint64 shownNs = -1;
        // When the medium reached the out point: the first frame at or past it arriving, or for a
        // sound the last position before it carried on to the out point. -1 until it ended.
        qint64 outNs = -1;
        // The out point was noticed by the position, not by a frame.
        bool byPosition = false;
        // The fragment reached its out point.
        bool ended = false;
    };

    explicit AdvanceWatch(MainUi *ui);
    ~AdvanceWatch() override;

    // Forgets what it saw and restarts its clock.
    void reset();
    // The next presentation is a step by hand.
    void markByHand() { m_byHand = true; }

    const std::vector<Presentation> &presented() const { return m_presented; }
    // Fragments that reached their out point since the reset.
    int ended() const { return m_ended; }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    // The gap of each advance (not of a step by hand) from the out point of the slot before to
    // the next slot on screen, in ms.
    struct Gap
    {
        size_t at; // index into presented()
        double ms;
    };
    std::vector<Gap> gaps() const;

private:
    void watchSurface(VideoFrameSurface *surface);
    void watchPlayer(QMediaPlayer *player);
    void present(const QModelIndex &slot, QObject *source);
    // The slot before ends; advanced says the list went on by itself from it.
    void closeLast(bool advanced);

    MainUi *m_ui;
    QElapsedTimer m_clock;
    std::vector<Presentation> m_presented;
    std::vector<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_surfaceConnection;
    QMetaObject::Connection m_playerConnection;
    bool m_byHand = false;
    int m_ended = 0;
    // Written where the frame arrives, which may be the back-end's thread.
    std::atomic<qint64> m_frameOutNs{-1};
    qint64 m_lastPositionNs = -1;
    qint64 m_lastPosition = -1;
    bool m_skipPosition = false;
};
