#include "player/framegate.h"

void FrameGate::setWindow(qint64 inUs, qint64 outUs)
{
    m_in = qMax<qint64>(inUs, 0);
    m_out = outUs > m_in ? outUs : 0;
    m_ended = false;
}

FrameGate::Verdict FrameGate::judge(qint64 startUs)
{
    // A frame without a time cannot be judged; hiding it would leave the screen black.
    if (startUs < 0)
        return Verdict::Show;
    if (startUs < m_in)
        return Verdict::Drop;
    if (m_out > 0 && startUs >= m_out) {
        if (m_ended)
            return Verdict::Drop;
        m_ended = true;
        return Verdict::End;
    }
    return Verdict::Show;
}
