#include "mediafixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

bool makeMedia(const QString &path, double seconds)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        qFatal("ffmpeg is needed to make the media fixtures; install the ffmpeg package");
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString length = QString::number(seconds);
    const bool sound = QStringList{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"),
                                   QStringLiteral("ogg")}
                           .contains(suffix);
    QStringList args{QStringLiteral("-y"),    QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-f"),       QStringLiteral("lavfi"),
                     QStringLiteral("-i")};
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
    QProcess process;
    process.start(ffmpeg, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("ffmpeg could not make %s: %s", qPrintable(path),
                 process.readAllStandardError().constData());
        return false;
    }
    return true;
}
