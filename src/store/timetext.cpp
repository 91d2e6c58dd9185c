/*
 * Converts between clock text and numbers. timeStr2MlSec reads a fixed layout by position and
 * checks each digit. sec2Timestr writes whole seconds back as hours, minutes and seconds.
 */
#include "store/timetext.h"

#include <cmath>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads count ASCII digits at pos; -1 when any of them is not one.
int digits(const QString &text, int pos, int count)
{
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        if (!isDigit(text.at(i)))
            return -1;
        value = value * 10 + (text.at(i).unicode() - '0');
    }
    return value;
}

} // namespace

qint64 timeStr2MlSec(const QString &text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    // Hours take one or two characters, so the first colon must sit at 1 or 2.
    if (colon < 1 || colon > 2)
        return 0;
    const int size = text.size();
    // hours ':' MM ':' SS, then optionally '.' and one to three digits
    const int secondsEnd = colon + 6;
    if (size < secondsEnd || text.at(colon + 3) != QLatin1Char(':'))
        return 0;
    const int hours = digits(text, 0, colon);
    const int minutes = digits(text, colon + 1, 2);
    const int seconds = digits(text, colon + 4, 2);
    if (hours < 0 || minutes < 0 || seconds < 0)
        return 0;
    qint64 ms = (qint64(hours) * 3600 + minutes * 60 + seconds) * 1000;
    if (size == secondsEnd)
        return ms;
    const int fraction = size - secondsEnd - 1;
    if (text.at(secondsEnd) != QLatin1Char('.') || fraction < 1 || fraction > 3)
        return 0;
    const int millis = digits(text, secondsEnd + 1, fraction);
    return millis < 0 ? 0 : ms + millis;
}

QString sec2Timestr(double seconds)
{
    qint64 whole = 0;
    if (std::isfinite(seconds) && seconds > 0)
        whole = static_cast<qint64>(seconds);
    // Example: 3725.9 keeps 3725, that is 62 minutes, printed as "1:02:05".
    const qint64 minutes = whole / 60;
    return QString::asprintf("%d:%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60),
                             static_cast<int>(whole % 60));
}
