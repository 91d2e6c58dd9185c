#include "mediafixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QString runFfmpeg(const QStringList &args)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        qFatal("ffmpeg is needed to make the media fixtures; install the ffmpeg package (scripts/setup.sh "
               "does)");
    QProcess process;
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
    const bool sound = QStringList{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"),
                                   QStringLiteral("ogg")}
                           .contains(suffix);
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

bool makeFilm(const QString &path)
{
    // Its folder goes with the process.
    static QTemporaryDir folder;
    static QString made;
    if (made.isEmpty()) {
        const QString out = folder.filePath(QStringLiteral("film.mp4"));
        const QString error = folder.isValid() ? makeMedia(out, 2) : QStringLiteral("no temporary folder");
        if (!error.isEmpty())
            qFatal("the film fixture could not be made: %s", qPrintable(error));
        made = out;
    }
    QFile::remove(path);
    return QFile::copy(made, path);
}

QRegularExpression backEndComplaint()
{
    return QRegularExpression(QStringLiteral("^(GStreamer; Unable to (pause|play) - |Error: |Warning: )"));
}
