#pragma once

#include <QString>

class QFont;
class QLabel;

// Shows text in the library's heading, the name of a collection, on at most two lines: a name
// longer than that ends in "…" and its whole text becomes the heading's tool tip. The heading
// keeps the text and cuts it anew whenever its width or font changes, so a narrow pane at the
// window's smallest size still leaves the lists their room.
// A suffix (such as a note that the collection is loading) always stays in sight after the name.
void setCollectionHeading(QLabel *heading, const QString &text, const QString &suffix = QString());

// text + suffix as it fits in maxLines lines of width. What a label wraps at spaces by itself comes
// back unchanged; a word too long for a line is broken with "\n"; past maxLines the text is cut
// with "…" before the suffix, the lines are joined by "\n" and *cut is set. Nothing changes
// while width is not yet known.
QString cutToLines(const QString &text, const QString &suffix, const QFont &font, int width, int maxLines,
                   bool *cut = nullptr);
