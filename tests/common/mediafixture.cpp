/*
 * Makes media files for tests by running ffmpeg on its built-in lavfi sources: tones, test
 * pictures, and frames that carry their own number. makeMedia picks stream, codec and container
 * from the file's extension. makeTestFilm encodes H.264 with controlled keyframes, and
 * frameNumberIn reads a decoded numbered frame back. makeFilm encodes one film per process and
 * copies it wherever asked.
 */
#include "mediafixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// A numbered frame: twelve upright bars, the first always white, the others the frame's number in
// binary, lowest bit first (white: 1). Wide bars of black and white come through H.264 unharmed.
constexpr int numberBars = 12;

// Errors come back as ffmpeg's standard error. A missing ffmpeg ends the process, while a run over
// ten minutes, a crash or a non-zero exit counts as failure.
QString runFfmpeg(const QStringList &args)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        qFatal("ffmpeg is needed to make the media fixtures; install the ffmpeg package (scripts/setup.sh "
               "does)");
    QProcess process;
    // -y overwrites an existing output and -nostdin keeps ffmpeg from waiting on input. With
    // -loglevel error, standard error holds only errors.
    process.start(ffmpeg, QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"),
                                      QStringLiteral("-loglevel"), QStringLiteral("error")} +
                              args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

} // namespace

QString makeMedia(const QString &path, double seconds)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString length = QString::number(seconds);
    // A sound suffix makes a sine tone; any other suffix makes a 160 x 120 test picture at 10
    // frames a second.
    const bool sound = QStringList{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"),
                                   QStringLiteral("ogg")}
                           .contains(suffix);
    // Example: "clip.M4V" gives suffix m4v, a test picture and -f mp4. "a.wav" gives a tone and -f
    // wav, with the suffix itself naming the muxer.
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i")};
    if (sound) {
        args << QStringLiteral("sine=duration=") + length;
        if (suffix == QLatin1String("ogg"))
            args << QStringLiteral("-c:a") << QStringLiteral("flac");
    } else {
        args << QStringLiteral("testsrc=duration=") + length + QStringLiteral(":size=160x120:rate=10")
             << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
        if (suffix == QLatin1String("webm"))
            args << QStringLiteral("-c:v") << QStringLiteral("libvpx") << QStringLiteral("-deadline")
                 << QStringLiteral("realtime");
        else if (suffix == QLatin1String("ts") || suffix == QLatin1String("mpg"))
            args << QStringLiteral("-c:v") << QStringLiteral("mpeg2video");
    }
    // Names such as clip.WEBM still pick the container by the lower-case extension.
    args << QStringLiteral("-f")
         << (suffix == QLatin1String("ts")    ? QStringLiteral("mpegts")
             : suffix == QLatin1String("mpg") ? QStringLiteral("mpeg")
             : suffix == QLatin1String("mkv") ? QStringLiteral("matroska")
             : suffix == QLatin1String("m4a") ? QStringLiteral("mp4")
             : suffix == QLatin1String("m4v") ? QStringLiteral("mp4")
                                              : suffix)
         << path;
    return runFfmpeg(args);
}

QString makeTestFilm(const QString &path, const FilmSpec &spec)
{
    // Three decimals, so 2.5 seconds becomes "2.500" for both the picture and the tone.
    const QString duration = QString::number(spec.seconds, 'f', 3);
    QString picture =
        QStringLiteral("%1=duration=%2:size=%3x%4:rate=%5")
            .arg(spec.numbered ? QStringLiteral("nullsrc") : QStringLiteral("testsrc2"), duration)
            .arg(spec.size.width())
            .arg(spec.size.height())
            .arg(spec.fps);
    // Bar k of twelve starts at X = k*W/12. Bar 0 is 255, and bar k of 1 or more shows bit k - 1
    // of frame number N. Frame 5 (binary 101) lights bars 0, 1 and 3.
    if (spec.numbered)
        picture += QStringLiteral(",format=gray,geq=lum='if(lt(X\\,W/%1)\\,255\\,"
                                  "255*mod(floor(N/pow(2\\,floor(X*%1/W)-1))\\,2))'")
                       .arg(numberBars);
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), picture};
    if (spec.sound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:duration=%1").arg(duration);
    // Equal -g and -keyint_min with -sc_threshold 0 stop x264 adding keyframes at scene cuts, so
    // keyframes come every keyInterval frames.
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << spec.preset
         << QStringLiteral("-bf") << QString::number(spec.bFrames) << QStringLiteral("-g")
         << QString::number(spec.keyInterval) << QStringLiteral("-keyint_min")
         << QString::number(spec.keyInterval) << QStringLiteral("-sc_threshold") << QStringLiteral("0")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    // -shortest stops the output at the shorter stream.
    if (spec.sound)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    args << path;
    return runFfmpeg(args);
}

int frameNumberIn(const QImage &image, const QRect &picture)
{
    const QRect area = picture & image.rect();
    // Twenty-four pixels give each bar at least two columns.
    if (area.width() < numberBars * 2 || area.height() < 2)
        return -1;
    // Each bar is read in its middle, away from edges the scaling blurs.
    auto white = [&](int bar, int &certain) {
        // For a 240-pixel wide area, bar 3 is sampled 70 pixels in, on the middle row.
        const QPoint at(area.left() + int((bar + 0.5) * area.width() / numberBars), area.center().y());
        const int grey = qGray(image.pixel(at));
        // A sample counts as certain only when it is clearly dark or clearly light.
        certain += grey < 64 || grey > 192;
        return grey >= 128;
    };
    int certain = 0;
    // Bar 0 is the always-white marker; without it the picture is not a numbered frame.
    if (!white(0, certain))
        return -1;
    int number = 0;
    for (int bar = 1; bar < numberBars; ++bar) {
        // A decoded frame 5 lights bars 1 and 3, giving 1 | 4 = 5.
        if (white(bar, certain))
            number |= 1 << (bar - 1);
    }
    // A grey picture is no numbered frame.
    return certain == numberBars ? number : -1;
}

QString makeTestSound(const QString &path, double seconds, int kbps)
{
    // Makes an MP3 at kbps kilobits per second.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(seconds, 0, 'f', 3),
                      QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                      QStringLiteral("%1k").arg(kbps), QStringLiteral("-f"), QStringLiteral("mp3"), path});
}

QString makeTone(const QString &path, double seconds, const QString &codec)
{
    // ffmpeg chooses the container from path's extension.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(seconds, 0, 'f', 3),
                      QStringLiteral("-c:a"), codec, path});
}

bool makeFilm(const QString &path)
{
    // Its folder goes with the process.
    static QTemporaryDir folder;
    static QString made;
    // The first call encodes a two-second film into the temporary folder and keeps its path; later
    // calls only copy it. A failure to make the film ends the process.
    if (made.isEmpty()) {
        const QString out = folder.filePath(QStringLiteral("film.mp4"));
        const QString error = folder.isValid() ? makeMedia(out, 2) : QStringLiteral("no temporary folder");
        if (!error.isEmpty())
            qFatal("the film fixture could not be made: %s", qPrintable(error));
        made = out;
    }
    // QFile::copy does not overwrite, so any old file at path is removed first.
    QFile::remove(path);
    return QFile::copy(made, path);
}

QRegularExpression backEndComplaint()
{
    return QRegularExpression(QStringLiteral("^(GStreamer; Unable to (pause|play) - |Error: |Warning: )"));
}
