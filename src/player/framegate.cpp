#include "player/framegate.h"

void FrameGate::setWindow(qint64 inUs, qint64 outUs)
{
    m_in = qMax<qint64>(inUs, 0);
    m_out = outUs > m_in ? outUs : 0;
    m_ended = false;
}

void FrameGate::newMedium()
{
    m_lead = 0;
    m_leadKnown = false;
    m_expected = -1;
}

void FrameGate::expectFrom(qint64 positionUs)
{
    // Learnt once: a frame still on its way from before a later seek would teach it wrong.
    if (!m_leadKnown)
        m_expected = qMax<qint64>(positionUs, 0);
}

FrameGate::Verdict FrameGate::judge(qint64 stampUs)
{
    // A frame without a time cannot be judged; hiding it would leave the screen black.
    if (stampUs < 0)
        return Verdict::Show;
    // A frame stamped before the point sought is one from before the seek (the film's first,
    // shown while the medium opens), not the first after it.
    if (m_expected >= 0 && stampUs >= m_expected) {
        m_lead = stampUs - m_expected;
        m_leadKnown = true;
        m_expected = -1;
    }
    const qint64 at = positionOf(stampUs);
    if (at < m_in)
        return Verdict::Drop;
    if (m_out > 0 && at >= m_out) {
        if (m_ended)
            return Verdict::Drop;
        m_ended = true;
        return Verdict::End;
    }
    return Verdict::Show;
}
