#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Plain rows of the seven collection tables, one struct per table, fields named after the
// columns. A NULL text is a null QString (isNull()), an empty text is an empty non-null one;
// a NULL blob is a null QByteArray; a NULL integer is an empty optional.

struct ProductRow
{
    QString Uin;
    QString Name;
    QString Series;
    QString BColor;
    QString SColor;
    QByteArray Cover;
    QString Info;
};

struct FilmRow
{
    QString Uin;
    QString Title;
    QString Description;
    QString Copyright;
    QString Techinfo;
    QByteArray Cover;
    QString dtime;
    QString KeyWords;
    QString CCTitle;
};

struct VideoRow
{
    QString Uin;
    QString FilmUIN;
    QString Title;
    QString TimeIn;
    QString TimeOut;
    QString Dtime;
    QByteArray Cover;
    QString CCTitle;
};

// Listing and looking up audio rows leaves Sound null: the sound is read only for playing,
// through NewDB_ORM::audioMedia.
struct AudioRow
{
    QString Uin;
    QString Title;
    QString TimeIn;
    QString TimeOut;
    QString Dtime;
    QByteArray Cover;
    QByteArray Sound;
    QString CCTitle;
};

struct ImageRow
{
    QString Uin;
    QString Title;
    QByteArray Cover;
};

struct TextRow
{
    QString Uin;
    QString TextDescription;
    QString TextSource;
    QString BGColor;
};

struct QuizRow
{
    QString Uin;
    QString Question;
    QString Answers;
    QString GoodAnswer;
    std::optional<qint64> Answers_Type;
};

// What playing an audio fragment needs.
struct AudioMedia
{
    QByteArray Sound;
    QByteArray Cover;
};
