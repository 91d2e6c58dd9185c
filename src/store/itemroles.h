#pragma once

#include <Qt>

// Data roles of a library item. The numbers are fixed: scenario files, the player and the
// painters address the record by number, never through subclassed items.
namespace Role {
enum : int {
    UIN = 40,
    MType = 41,
    Series = 42,
    loadedTxt = 48,
    FOU = 50,
    VideoID = 51,
    SoundID = 52,
    ImageID = 53,
    bcolor = 60,
    scolor = 61,
    AnswerState = 63, // answer items of the quiz page only
    dtime = 70,
    TimeIn = 71,
    TimeOut = 72,
    Info = 75,
    copyright = 76,
    Techinfo = 77,
    available = 78,
    CCTitle = 80,
    Answers = 82,
    GoodAnswer = 83,
    Answers_Type = 84,
    ScnsPName = 85,
    ProductUrl = 99,
    ProductUin = 100,
};

// Every role number above, for code that copies or compares whole records.
inline constexpr int all[] = {UIN,          MType,     Series,     loadedTxt,   FOU,     VideoID, SoundID,
                              ImageID,      bcolor,    scolor,     AnswerState, dtime,   TimeIn,  TimeOut,
                              Info,         copyright, Techinfo,   available,   CCTitle, Answers, GoodAnswer,
                              Answers_Type, ScnsPName, ProductUrl, ProductUin};

constexpr bool allDistinct()
{
    for (int i = 0; i < int(sizeof(all) / sizeof(all[0])); ++i)
        for (int j = i + 1; j < int(sizeof(all) / sizeof(all[0])); ++j)
            if (all[i] == all[j])
                return false;
    return true;
}
// Two roles given one number would silently share their value in every item.
static_assert(allDistinct(), "two item roles have the same number");
} // namespace Role

// Item kinds (role 41). There is no kind 9.
namespace Kind {
enum : int {
    VideoFragment = 1,
    AudioFragment = 2,
    Image = 3,
    Title = 4,
    Question = 5,
    Film = 6,
    Html = 7,
    Collection = 8,
    Series = 10,
};
}
