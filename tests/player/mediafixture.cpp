/*
 * Builds real media files for the player's tests by running the ffmpeg found on the search path.
 * makeTestFilm and makeTestSound turn their parameters into an ffmpeg argument list and pass it to
 * runFfmpeg, which runs one process to completion. Both return an empty string on success or the
 * reason for failure, so callers compare the result with QString(). haveFfmpeg lets a test check
 * for the program before asking for media.
 */
#include "mediafixture.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Puts the shared options in front of args: -y overwrites an existing output, -nostdin stops
// ffmpeg reading input, and the error log level leaves only errors on standard error, which
// becomes the returned reason.
QString runFfmpeg(const QStringList &args)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return QStringLiteral("ffmpeg is not installed");
    QProcess process;
    process.start(ffmpeg, QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"),
                                      QStringLiteral("-loglevel"), QStringLiteral("error")} +
                              args);
    // Waits up to 600000 ms, ten minutes; a timeout, a crash or a nonzero exit code all count as
    // failure.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

} // namespace

bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QString makeTestFilm(const QString &path, const FilmSpec &spec)
{
    // Three decimals, so seconds = 2 gives "2.000" for both the picture and the tone.
    const QString duration = QString::number(spec.seconds, 'f', 3);
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc2=duration=%1:size=%2x%3:rate=%4")
                         .arg(duration)
                         .arg(spec.size.width())
                         .arg(spec.size.height())
                         .arg(spec.fps)};
    if (spec.sound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:duration=%1").arg(duration);
    // keyInterval is given as both -g and -keyint_min, and scene-cut detection is off, so key
    // frames come every keyInterval frames: 25 at 25 fps gives one per second.
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << spec.preset
         << QStringLiteral("-bf") << QString::number(spec.bFrames) << QStringLiteral("-g")
         << QString::number(spec.keyInterval) << QStringLiteral("-keyint_min")
         << QString::number(spec.keyInterval) << QStringLiteral("-sc_threshold") << QStringLiteral("0")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (spec.sound)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    args << path;
    return runFfmpeg(args);
}

QString makeTestSound(const QString &path, double seconds, int kbps)
{
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(seconds, 0, 'f', 3),
                      QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                      QStringLiteral("%1k").arg(kbps), QStringLiteral("-f"), QStringLiteral("mp3"), path});
}
