#pragma once

#include <array>

#include <QLatin1String>

// The nine library sections; the index is the page of the library's stacked widget and the
// number every other part of the program (search, remote control) uses.
namespace Section {
enum : int {
    Video = 0,
    Audio = 1,
    Images = 2,
    Films = 3,
    Titles = 4,
    Questions = 5,
    Html = 6,
    Collections = 7,
    Series = 8,
    Count = 9,
};
}

struct SectionInfo
{
    const char *title; // UTF-8 text of the section label
    int btnsRow;       // row of the glyph-and-colour table its button uses
    QLatin1String view;
    QLatin1String model;
    bool search; // whether the search field is shown
};

inline const std::array<SectionInfo, Section::Count> &sectionTable()
{
    static const std::array<SectionInfo, Section::Count> table{{
        {"Видеофрагменты", 0, QLatin1String("VideolistView"), QLatin1String("VideoModel"), true},
        {"Звуковые фрагменты", 1, QLatin1String("AudiolistView"), QLatin1String("AudioModel"), true},
        {"Изображения", 2, QLatin1String("ImgslistView"), QLatin1String("ImgsModel"), true},
        {"Фильмы", 5, QLatin1String("FilmsListView"), QLatin1String("FilmsModel"), false},
        {"Титры", 3, QLatin1String("TitleListView"), QLatin1String("TitleModel"), true},
        {"Вопросы", 4, QLatin1String("QuestionsListView"), QLatin1String("QuestionsModel"), true},
        {"HTML", 6, QLatin1String("HtmlListView"), QLatin1String("HtmlModel"), true},
        {"Выпуски", 7, QLatin1String("DBListView"), QLatin1String("DBModel"), true},
        {"Серии", 9, QLatin1String("SeriesListView"), QLatin1String("SeriesModel"), false},
    }};
    return table;
}
