#pragma once

#include <QtGlobal>

// The value under a press on a slider: minimum + (maximum - minimum) * offset / length, where
// offset runs along the slider from its minimum end (x of a horizontal slider, height - y of a
// vertical one). Worked in 64 bits, since a film's milliseconds times a wide slider overflow
// int; the fraction is cut and the result kept within the range.
int sliderValueAt(int minimum, int maximum, int length, int offset);
