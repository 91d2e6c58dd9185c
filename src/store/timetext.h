#pragma once

#include <QString>

// "H:MM:SS" or "H:MM:SS.m" to "H:MM:SS.mmm" in milliseconds. The hour has one or two digits,
// minutes and seconds exactly two (not limited to 59); the digits after the point are read as a
// whole number of milliseconds, so ".5" is 5 ms and ".500" is 500 ms. Any other text gives 0.
qint64 timeStr2MlSec(const QString &text);

// Seconds to "%d:%02d:%02d"; fractions are dropped. Negative or not-a-number input gives
// "0:00:00" rather than a text with minus signs inside.
QString sec2Timestr(double seconds);
