/*
 * Pure helpers the list painters share: rounding, text measurement, a cached conversion from HTML
 * to plain text, and colour choices built on the WCAG contrast ratio, which readableInk and
 * markColour both test against fixed thresholds.
 */
#include "common/paintrules.h"

#include <algorithm>
#include <cmath>

#include <QCache>
#include <QFontMetrics>
#include <QTextDocument>

#include "common/chekhtml.h"
#include "store/kinds.h"

int roundHalfEven(double x)
{
    // nearbyint follows the current rounding mode, by default to the nearest value with ties to
    // even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(x));
}

int wrappedTextHeight(const QFont &font, int width, const QString &text)
{
    const QFontMetrics metrics(font);
    // A zero or negative width uses a zero rect and no wrap flag, giving the height of one line.
    if (width <= 0)
        return metrics.boundingRect(QRect(0, 0, 0, 0), 0, text).height();
    return metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text).height();
}

QString htmlPlainText(const QString &html)
{
    // Painting runs on the GUI thread only, so one cache serves every painter.
    static QCache<QString, QString> cache(4000);
    if (const QString *hit = cache.object(html))
        return *hit;
    QTextDocument document;
    // A "<" that opens no element is text, although Qt's reader would swallow what follows it.
    document.setHtml(chekHtml(html) ? html : QString(html).replace(QLatin1Char('<'), QLatin1String("&lt;")));
    // The result is copied out before insert, since QCache may delete the object at once when it
    // cannot keep it.
    auto *plain = new QString(document.toPlainText());
    const QString result = *plain;
    cache.insert(html, plain);
    return result;
}

QString shownDuration(const QVariant &dtime)
{
    const QString text = dtime.toString();
    return text == QLatin1String("None") ? QString() : text;
}

QColor rowColour(int kind, const QVariant &scolor)
{
    const QColor own(scolor.toString());
    return own.isValid() ? own : kindColour(kind);
}

namespace {

double relativeLuminance(const QColor &colour)
{
    // Each sRGB channel is linearised before weighting. Black gives 0 and white gives 1, so their
    // ratio is 1.05 / 0.05 = 21.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

constexpr double readableContrast = 4.5;

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableInk(const QColor &fill, const QColor &preferred, const QColor &other)
{
    if (contrastRatio(fill, preferred) >= readableContrast)
        return preferred;
    if (contrastRatio(fill, other) >= readableContrast)
        return other;
    // One of black and white always reaches 4.5:1 on an opaque colour.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Ties go to black.
    return contrastRatio(fill, black) >= contrastRatio(fill, white) ? black : white;
}

QColor markColour(const QColor &colour, const QColor &background, const QColor &towards)
{
    constexpr double visible = 3.0;
    QColor mark = colour;
    // The colour is mixed towards the target in tenths and stops at the first mix that reaches
    // 3:1. If none does, the last step, t = 1, returns the target itself at full alpha.
    for (int step = 1; step <= 10 && contrastRatio(mark, background) < visible; ++step) {
        const double t = step / 10.0;
        mark = QColor::fromRgbF(colour.redF() + (towards.redF() - colour.redF()) * t,
                                colour.greenF() + (towards.greenF() - colour.greenF()) * t,
                                colour.blueF() + (towards.blueF() - colour.blueF()) * t);
    }
    return mark;
}
