#pragma once

#include <QString>

// True when the text, read by an HTML parser, holds at least one element (a start tag or an
// empty-element tag such as a line break); false for plain text, a lone "<" included.
bool chekHtml(const QString &text);
