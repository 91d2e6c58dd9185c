#pragma once

#include <QString>

// Caption of a scenario card before it is laid out: lines of at most 50 characters broken at
// spaces and after hyphens inside words (longer words cut into pieces of 50), then every run of
// whitespace collapsed into one space and, past 200 characters, whole words dropped from the end
// so that the rest plus " [...]" fits into 200.
QString scnsCaption(const QString &text);

// Text drawn in the caption box of a scenario card for a caption made by scnsCaption: the plain
// text when the caption holds markup, with every word longer than 18 characters cut to its first
// 15 characters and "..." on a line of its own.
QString scnsCaptionText(const QString &caption);
