#pragma once

#include <QtGlobal>

// Which video frames of a fragment reach the screen, judged by where each frame starts in the
// medium (microseconds): those that start within [in, out). The media back-end shows the film's
// first frame before a seek to the in point applies and lets frames past the out point through
// before a stop applies; the gate holds both back. The first frame at or past the out point ends
// the fragment, once; later ones are dropped until the gate is opened again.
//
// A frame's own time stamp is not always its place in the medium: an MP4 film whose edit list
// holds its pictures back (every film with B-frames has one) stamps each frame that much later
// than the position the player seeks to and reports, two frames at 25 fps. The first frame after
// a seek starts exactly at the seek's target in the frames' stamps (the decoder cuts it to the
// point sought), so the gate learns the difference from it, once per medium.
class FrameGate
{
public:
    enum class Verdict { Show, Drop, End };

    // A new fragment; out <= 0 means none (the medium plays to its end).
    void setWindow(qint64 inUs, qint64 outUs);
    // The fragment plays again (play, a seek by the presenter): its end may come again.
    void reopen() { m_ended = false; }
    // The fragment has ended by other means (its position passed the out point).
    void end() { m_ended = true; }

    // Another medium is loading: how its stamps lie is learnt anew.
    void newMedium();
    // The player was asked to seek to position: the next frame begins there.
    void expectFrom(qint64 positionUs);

    Verdict judge(qint64 stampUs);
    // Where a frame with this stamp starts in the medium.
    qint64 positionOf(qint64 stampUs) const { return stampUs < 0 ? stampUs : stampUs - m_lead; }

    qint64 inUs() const { return m_in; }
    qint64 outUs() const { return m_out; }
    bool ended() const { return m_ended; }
    // How far the medium's stamps run ahead of its positions, once a frame after a seek told it.
    qint64 leadUs() const { return m_lead; }
    bool knowsLead() const { return m_leadKnown; }

private:
    qint64 m_in = 0;
    qint64 m_out = 0;
    bool m_ended = false;
    qint64 m_lead = 0;
    bool m_leadKnown = false;
    qint64 m_expected = -1;
};
