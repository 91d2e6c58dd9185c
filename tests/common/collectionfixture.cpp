#include "collectionfixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "store/collectionwriter.h"
#include "store/newdb_orm.h"

QString writeCollection(const QString &path, const FixtureCollection &c)
{
    const StoreStatus created = NewDB_ORM::createCollectionDb(path);
    if (!created.ok())
        return created.message;
    CollectionWriter writer;
    StoreStatus status = writer.open(path);
    if (!status.ok())
        return status.message;
    // A fixture may leave out its product row on purpose.
    if (!c.product.Uin.isNull())
        status = writer.insertProduct(c.product);
    for (const FilmRow &row : c.films)
        status = status.ok() ? writer.insertFilm(row) : status;
    for (const VideoRow &row : c.videos)
        status = status.ok() ? writer.insertVideo(row) : status;
    for (const AudioRow &row : c.audios)
        status = status.ok() ? writer.insertAudio(row) : status;
    for (const ImageRow &row : c.images)
        status = status.ok() ? writer.insertImage(row) : status;
    for (const TextRow &row : c.texts)
        status = status.ok() ? writer.insertText(row) : status;
    for (const QuizRow &row : c.quizzes)
        status = status.ok() ? writer.insertQuiz(row) : status;
    if (status.ok())
        status = writer.commit();
    if (!status.ok())
        return status.message;
    const QString videoDir = QFileInfo(path).absolutePath() + QStringLiteral("/video");
    for (const QString &film : c.filmFiles) {
        QDir().mkpath(videoDir);
        if (!makeFilm(videoDir + QLatin1Char('/') + film + QStringLiteral(".mp4")))
            return QStringLiteral("cannot copy the film fixture");
    }
    return QString();
}

bool makeFilm(const QString &path)
{
    // Encoding costs far more than copying, so one film serves the whole run. Its folder goes
    // with the process.
    static QTemporaryDir folder;
    static QString made;
    if (made.isEmpty()) {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            qFatal("ffmpeg is needed to make the film fixtures; install the ffmpeg package");
        const QString out = folder.filePath(QStringLiteral("film.mp4"));
        QProcess p;
        p.start(ffmpeg, {QStringLiteral("-y"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                         QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("testsrc=duration=2:size=160x120:rate=10"),
                         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), out});
        if (!folder.isValid() || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            qFatal("ffmpeg could not make the film fixture: %s", p.readAllStandardError().constData());
        made = out;
    }
    QFile::remove(path);
    return QFile::copy(made, path);
}

bool linkDataFiles(const QString &dir)
{
    const QString bin = QCoreApplication::applicationDirPath();
    bool ok = true;
    for (const char *name : {"MediaEditorMain4.ui", "css", "fonts", "loventa.ini"})
        ok = QFile::link(bin + QLatin1Char('/') + QLatin1String(name),
                         dir + QLatin1Char('/') + QLatin1String(name)) &&
             ok;
    return ok;
}

QByteArray picture(int w, int h, const char *format, const QColor &colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, Qt::yellow);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

int openHandles(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : entries)
        count += QFile::symLinkTarget(fds.filePath(fd)) == target ? 1 : 0;
    return count;
}

bool writeFixtureFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
