#pragma once

#include <QChar>
#include <QColor>

// One row of the glyph-and-colour table: the kind glyph in the icon font and the kind colour.
struct KindStyle
{
    char16_t glyph;
    const char *colour;
};

// Rows are indexed by kind - 1; row 8 belongs to no kind (there is no kind 9).
inline constexpr KindStyle btns[10] = {
    {0xF381, "#E16F7C"}, // 1 video fragment
    {0xF387, "#7C9DEA"}, // 2 audio fragment
    {0xF2E9, "#7CEA9C"}, // 3 image
    {0xF284, "#EA7CDD"}, // 4 title
    {0xF186, "#A67CEA"}, // 5 question
    {0xF230, "#3DAEE9"}, // 6 film
    {0xF431, "#3DAEE9"}, // 7 HTML material
    {0xF3D3, "#ecd444"}, // 8 collection
    {0xF025, "#ecd444"}, // no kind
    {0xF424, "#06d6a0"}, // 10 series
};

// The row for a kind, or nullptr when the kind has none.
inline const KindStyle *kindStyle(int kind)
{
    return kind >= 1 && kind <= 10 ? &btns[kind - 1] : nullptr;
}

inline QString kindGlyph(int kind)
{
    const KindStyle *row = kindStyle(kind);
    return row ? QString(QChar(row->glyph)) : QString();
}

inline QColor kindColour(int kind)
{
    const KindStyle *row = kindStyle(kind);
    return row ? QColor(QLatin1String(row->colour)) : QColor();
}
