/*
 * Makes test inputs at run time. picture draws a dark cyan image with a yellow top-left quarter
 * and encodes it in memory into the given format. makeFilm runs ffmpeg's generated test pattern to
 * write a one-second 160x120 video at path.
 */
#include "storefixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

namespace storefixture {

QByteArray picture(int w, int h, const char *format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    // The yellow quarter lets a test check content and orientation, not just size.
    painter.fillRect(0, 0, w / 2, h / 2, Qt::yellow);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

bool makeFilm(const QString &path)
{
    if (!haveFfmpeg())
        return false;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=duration=1:size=160x120:rate=25"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), path});
    // Returns false on a 60-second timeout, an abnormal exit or a nonzero exit code.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

} // namespace storefixture
