#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The named fonts every painter and page shares, built from the two font files that lie
// beside the executable.
struct AppFonts
{
    QFont fontMain;   // titles in library lists
    QFont fontMainS;  // slot titles in the scenario list
    QFont fontTimeM;  // durations in library lists
    QFont fontTimeS;  // durations in scenario slots
    QFont fontAnswer; // quiz answers in the player
    QFont fontQuiz;   // the question on the quiz page
    QFont iconFont;   // kind glyphs and button faces; painters set its size

    // Registers "fonts/NotoSans-Regular.ttf" and "fonts/materialdesignicons-webfont.ttf" under
    // appDir and builds the fonts from the first family of each. On failure returns false and
    // lists in *missing every file that could not be used; those fonts then fall back to the
    // application's default family.
    bool load(const QString &appDir, QStringList *missing = nullptr);

    // Fonts of the same sizes without registering anything (for tests and tools).
    static AppFonts fallback();
};
