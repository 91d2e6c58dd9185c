#pragma once

#include <QString>
#include <QStringList>

#include <QColor>

#include "store/collectionrows.h"

// Builds real collection files for the window tests through the store's own writer.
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

// A small real mp4 made by ffmpeg; empty when ffmpeg is not on the machine.
QString makeFilm(const QString &path);

// A program folder for start-up tests: links to the data files beside the test executable.
bool linkDataFiles(const QString &dir);

// A PNG picture of the given size.
QByteArray pngBytes(int width, int height, const QColor &colour);
