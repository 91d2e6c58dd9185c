/*
 * Builds test collections on disk, with helpers around them. writeCollection creates the schema
 * through NewDB_ORM, fills it through CollectionWriter, then places film files beside it. runSql
 * and dropColumn reach the file directly through SQLite to make states the writer cannot. The
 * remaining functions make pictures, link data files, count open descriptors and write plain
 * files.
 */
#include "collectionfixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <sqlite3.h>

#include "mediafixture.h"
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
    // Once any step fails, each later insert is skipped and status keeps the first failure's
    // message. Commit runs only when every insert succeeded.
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
    // Every listed film gets a copy of the same two-second fixture film, named video/<uin>.mp4.
    for (const QString &film : c.filmFiles) {
        QDir().mkpath(videoDir);
        if (!makeFilm(videoDir + QLatin1Char('/') + film + QStringLiteral(".mp4")))
            return QStringLiteral("cannot copy the film fixture");
    }
    return QString();
}

bool runSql(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    // exec runs only when open succeeded. The handle is closed either way, since SQLite may
    // allocate one even for a failed open, and closing a null handle does nothing.
    const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                                    nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool dropColumn(const QString &path, const QByteArray &table, const QByteArray &column)
{
    sqlite3 *db = nullptr;
    QByteArrayList kept;
    bool found = false;
    // The file is opened read-only and closed before the rebuild, so runSql opens its own
    // connection.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *info = nullptr;
        const QByteArray pragma = "PRAGMA table_info(" + table + ")";
        if (sqlite3_prepare_v2(db, pragma.constData(), -1, &info, nullptr) == SQLITE_OK) {
            while (sqlite3_step(info) == SQLITE_ROW) {
                // Column 1 of table_info is the column's name.
                const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
                if (name == column)
                    found = true;
                else
                    kept << name;
            }
        }
        sqlite3_finalize(info);
    }
    sqlite3_close(db);
    // A table whose only column is the one named cannot be rebuilt without it.
    if (!found || kept.isEmpty())
        return false;
    // Example: for columns Uin, Name and Info of table t, dropping Name gives "CREATE TABLE kept
    // AS SELECT Uin, Info FROM t; DROP TABLE t; ALTER TABLE kept RENAME TO t;". The copy carries
    // names and values but none of the old table's keys, constraints or indexes.
    const QByteArray rebuild = "CREATE TABLE kept AS SELECT " + kept.join(", ") + " FROM " + table +
                               "; DROP TABLE " + table + "; ALTER TABLE kept RENAME TO " + table + ";";
    return runSql(path, rebuild);
}

FixtureCollection natureCollection()
{
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QString::fromUtf8("Природа");
    c.product.Series = QString::fromUtf8("Окружающий мир");
    c.product.Info = QString::fromUtf8("<p>Описание</p>");
    // Both films claim two seconds, the length of the file makeFilm makes.
    c.films = {
        {QStringLiteral("F1"), QString::fromUtf8("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:02"), {}, {}},
        {QStringLiteral("F2"), QString::fromUtf8("Река"), {}, {}, {}, {}, QStringLiteral("0:00:02"), {}, {}}};
    c.filmFiles = QStringList{QStringLiteral("F1")};
    c.videos = {{QStringLiteral("V1"), QStringLiteral("F1"), QString::fromUtf8("Кошка и собака"),
                 QStringLiteral("0:00:00"), QStringLiteral("0:00:01"), QStringLiteral("0:00:01"),
                 picture(300, 200, "PNG", Qt::red), QString::fromUtf8("Кошка")},
                {QStringLiteral("V2"),
                 QStringLiteral("F1"),
                 QString::fromUtf8("Белка"),
                 QStringLiteral("0:00:01"),
                 QStringLiteral("0:00:02"),
                 QStringLiteral("0:00:01"),
                 {},
                 {}},
                {QStringLiteral("V3"),
                 QStringLiteral("F2"),
                 QString::fromUtf8("Бобр"),
                 QStringLiteral("0:00:00"),
                 QStringLiteral("0:00:01"),
                 QStringLiteral("0:00:01"),
                 {},
                 {}}};
    c.images = {{QStringLiteral("I1"), QString::fromUtf8("Берёза"), picture(40, 30, "PNG", Qt::green)}};
    c.texts = {{QStringLiteral("T1"), QString::fromUtf8("<b>Глава 1</b>"), {}, {}}};
    c.quizzes = {{QStringLiteral("Q1"), QString::fromUtf8("Кто живёт в лесу?"),
                  QString::fromUtf8("Лиса\nКит"), QString::fromUtf8("Лиса"), 0},
                 {QStringLiteral("Q2"), QString::fromUtf8("Скрытый"), QString::fromUtf8("а\nб"),
                  QString::fromUtf8("а"), -1}};
    return c;
}

bool linkDataFiles(const QString &dir)
{
    const QString bin = QCoreApplication::applicationDirPath();
    bool ok = true;
    // Each link is tried even after an earlier one fails, because the link is made before ok is
    // read. A name that already exists in dir makes that link fail.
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
    // For 300 x 200 the yellow block covers 0..149 by 0..99.
    painter.fillRect(0, 0, w / 2, h / 2, Qt::yellow);
    // Painting is ended before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

int openHandles(const QString &path)
{
    // Canonical paths resolve symbolic links, and each /proc/self/fd entry is a link to the real
    // file.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // System is needed for entries that point at pipes, sockets or devices, which QDir otherwise
    // leaves out.
    const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : entries)
        count += QFile::symLinkTarget(fds.filePath(fd)) == target ? 1 : 0;
    return count;
}

bool writeFixtureFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
