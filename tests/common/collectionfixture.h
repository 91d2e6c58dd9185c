#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include "store/collectionrows.h"

// Fixtures the tests make themselves: real collection files written through the store's own
// writer (with film files made by the media fixture), and pictures.
struct FixtureCollection
{
    ProductRow product;
    QVector<FilmRow> films;
    QVector<VideoRow> videos;
    QVector<AudioRow> audios;
    QVector<ImageRow> images;
    QVector<TextRow> texts;
    QVector<QuizRow> quizzes;
    // Film UINs whose "video/<uin>.mp4" file is made beside the database.
    QStringList filmFiles;
};

// Writes the collection to path; returns an empty text or the reason it failed.
QString writeCollection(const QString &path, const FixtureCollection &collection);

// The collection the window tests open: "Природа" (U1) of the series "Окружающий мир", with
// content of every kind. The fragments "Кошка и собака" (with captions) and "Белка" cut the film
// "Лес", whose file is made; the fragment "Бобр" cuts the film "Река", whose file is not. Then the
// picture "Берёза", a title and two questions, the second kept out of the library.
FixtureCollection natureCollection();

// Runs sql on the collection file at path, for fixtures the store's writer must not be able to
// make (a NULL key, a column left out); false when it fails.
bool runSql(const QString &path, const QByteArray &sql);

// Rebuilds table of the file at path without column, its rows otherwise as they were (a key
// column cannot be dropped in place); false when that fails or the table has no such column.
bool dropColumn(const QString &path, const QByteArray &table, const QByteArray &column);

// Writes bytes to path, making the folders above it; false when that fails.
bool writeFixtureFile(const QString &path, const QByteArray &bytes);

// A program folder for start-up tests: links to the data files beside the test executable.
bool linkDataFiles(const QString &dir);

// A w x h picture in format ("PNG", "JPEG", "ICO", ...): the colour with a yellow top-left
// quarter, so that a picture scaled or cut wrongly shows it.
QByteArray picture(int w, int h, const char *format = "PNG", const QColor &colour = Qt::darkCyan);

// How many of this process's file descriptors are open on path.
int openHandles(const QString &path);
