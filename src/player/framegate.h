#pragma once

#include <QtGlobal>

// Which video frames of a fragment reach the screen, judged by the frames' own start times (in
// microseconds of the medium): those that start within [in, out). The media back-end shows the
// film's first frame before a seek to the in point applies and lets frames past the out point
// through before a stop applies; the gate holds both back. The first frame at or past the out
// point ends the fragment, once; later ones are dropped until the gate is opened again.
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

    Verdict judge(qint64 startUs);

    qint64 inUs() const { return m_in; }
    qint64 outUs() const { return m_out; }
    bool ended() const { return m_ended; }

private:
    qint64 m_in = 0;
    qint64 m_out = 0;
    bool m_ended = false;
};
