#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

// Named fields of a library item for addItm: the role names plus Title and Icon.
// A field left invalid is stored as an invalid value, that is, the role stays unset.
struct ItemFields
{
    QString Title;
    QIcon Icon; // a null icon means no thumbnail

    QVariant UIN;          // 40
    QVariant MType;        // 41
    QVariant Series;       // 42
    QVariant loadedTxt;    // 48
    QVariant FOU;          // 50
    QVariant VideoID;      // 51
    QVariant SoundID;      // 52
    QVariant ImageID;      // 53
    QVariant bcolor;       // 60
    QVariant scolor;       // 61
    QVariant dtime;        // 70
    QVariant TimeIn;       // 71
    QVariant TimeOut;      // 72
    QVariant Info;         // 75
    QVariant copyright;    // 76
    QVariant Techinfo;     // 77
    QVariant available;    // 78
    QVariant CCTitle;      // 80
    QVariant Answers;      // 82
    QVariant GoodAnswer;   // 83
    QVariant Answers_Type; // 84
    QVariant ScnsPName;    // 85
    QVariant ProductUrl;   // 99
    QVariant ProductUin;   // 100
};
