#pragma once

#include "library/libraryrowdelegate.h"

// Paints a row of the title, question and series lists: the title as plain text, the duration
// and the kind glyph, without a thumbnail.
class TextMediaItemDelegate : public LibraryRowDelegate
{
    Q_OBJECT

public:
    explicit TextMediaItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);
};
