#pragma once

#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>

class QImage;

// Real media files made by ffmpeg from its test sources, for the tests and benchmarks that hand
// files to the media back-end. ffmpeg is part of the set-up (scripts/setup.sh installs it): without
// it the run stops with a message rather than quietly testing less. Each function returns an empty
// text, or why ffmpeg could not make the file.

// The container and codecs follow the extension of path: a picture with no sound for video
// containers, a tone for sound files.
QString makeMedia(const QString &path, double seconds);

// An H.264 film with a moving test picture, and a tone unless sound is off.
struct FilmSpec
{
    int fps = 25;
    double seconds = 2;
    QSize size{160, 120};
    int bFrames = 2;      // B-frames between references
    int keyInterval = 25; // frames between key frames
    bool sound = true;
    QString preset = QStringLiteral("veryfast");
    // Each frame shows its own number (from 0) as bars, which frameNumberIn() reads back, rather
    // than a moving test picture.
    bool numbered = false;
};
QString makeTestFilm(const QString &path, const FilmSpec &spec);

// The number of the numbered film's frame shown in picture, the part of image where the film is;
// -1 when no such frame is there (black, or another picture).
int frameNumberIn(const QImage &image, const QRect &picture);

// Seconds of a tone as MP3 at the given bit rate (kbit/s).
QString makeTestSound(const QString &path, double seconds, int kbps = 96);

// Seconds of a tone in the codec ffmpeg knows by that name (libvorbis, libopus, flac), in the
// container path's extension names.
QString makeTone(const QString &path, double seconds, const QString &codec);

// A small real mp4 at path: encoded once per test run into a temporary folder of its own and
// copied from there, since encoding costs far more than copying. False when the copy fails.
bool makeFilm(const QString &path);

// What the media back-end says in its own words about a file it cannot play. It says it now and
// then, not always (it sometimes loses a damaged file's error and only stalls), so a test that
// plays such a file allows it rather than declaring it.
QRegularExpression backEndComplaint();
