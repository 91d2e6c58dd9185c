#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

// Text and number rules the list painters share, kept apart from painting so that they can be
// checked on their own.

// round(x) with halves going to the even neighbour, as the row and card layouts place
// thumbnails.
int roundHalfEven(double x);

// Height of a text word-wrapped in a given width, as the library rows measure their titles. A
// width that is not yet known (an unsized view) measures the text on one line.
int wrappedTextHeight(const QFont &font, int width, const QString &text);

// The plain text of a title read as HTML: tags dropped, character entities resolved, runs of
// whitespace collapsed; a "<" that opens no element stays as it is. Results are remembered per text, since a
// list repaints the same titles on every scroll step.
QString htmlPlainText(const QString &html);

// The duration text to draw for role dtime, or an empty text when none should be drawn (unset,
// empty or the leftover "None" of a database NULL).
QString shownDuration(const QVariant &dtime);

// The colour of a collection row: its own SColor text when that names a colour, else the kind's
// colour.
QColor rowColour(int kind, const QVariant &scolor);

// The contrast ratio of two colours as the accessibility guidelines (WCAG 2) define it: from 1
// (the same luminance) to 21 (black on white). Alpha is ignored.
double contrastRatio(const QColor &a, const QColor &b);

// The colour to write with on a fill: preferred where it reads well there (4.5:1 or more), else
// other where that does, else black or white, whichever stands out more. A selected row is filled
// with a pastel or a collection's own colour, and a projector washes out anything less.
QColor readableInk(const QColor &fill, const QColor &preferred, const QColor &other);

// A mark drawn on the list itself in colour: the colour where it stands out from the list's
// background enough to be seen (3:1 or more), else the colour moved towards towards (the list's
// text colour) just until it does, keeping as much of its hue as it can.
QColor markColour(const QColor &colour, const QColor &background, const QColor &towards);
