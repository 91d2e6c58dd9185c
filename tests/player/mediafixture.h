#pragma once

#include <QSize>
#include <QString>

// Real media for the player's tests and benchmarks, made by ffmpeg.
struct FilmSpec
{
    int fps = 25;
    double seconds = 2;
    QSize size{160, 120};
    int bFrames = 2;      // B-frames between references
    int keyInterval = 25; // frames between key frames
    bool sound = true;
    QString preset = QStringLiteral("veryfast");
};

// Encodes an H.264 film with a moving test picture (and a tone) to path; returns an empty text
// or why it failed. Tests that need films skip when ffmpeg is missing.
QString makeTestFilm(const QString &path, const FilmSpec &spec);

// Encodes seconds of a tone as MP3 at the given bit rate (kbit/s) to path.
QString makeTestSound(const QString &path, double seconds, int kbps = 96);

bool haveFfmpeg();
