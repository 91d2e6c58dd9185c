#include "collectionfixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "store/collectionwriter.h"
#include "store/newdb_orm.h"

QString writeCollection(const QString &path, const FixtureCollection &c)
{
    {
        NewDB_ORM db;
        const StoreStatus created = db.createCollectionDb(path);
        if (!created.ok())
            return created.message;
    }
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
        if (makeFilm(videoDir + QLatin1Char('/') + film + QStringLiteral(".mp4")).isEmpty())
            return QStringLiteral("ffmpeg could not make a film");
    }
    return QString();
}

QString makeFilm(const QString &path)
{
    // One film is made once per test run and copied, since encoding costs far more than copying.
    static QString cached;
    if (cached.isEmpty()) {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            return QString();
        const QString out = QDir::temp().filePath(
            QStringLiteral("loventa-fixture-%1.mp4").arg(QCoreApplication::applicationPid()));
        QProcess p;
        p.start(ffmpeg, {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc=duration=2:size=160x120:rate=10"),
                         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), out});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QString();
        cached = out;
    }
    QFile::remove(path);
    return QFile::copy(cached, path) ? path : QString();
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

QByteArray pngBytes(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
