/*
 * Maps a press position along a slider to the slider's value, clamping both the offset and the
 * result to the slider's range.
 */
#include "player/sliderseek.h"

int sliderValueAt(int minimum, int maximum, int length, int offset)
{
    if (length <= 0 || maximum <= minimum)
        return minimum;
    const qint64 span = qint64(maximum) - minimum;
    const qint64 value = minimum + span * qBound(0, offset, length) / length;
    return int(qBound<qint64>(minimum, value, maximum));
}
