#include "store/newdb_orm.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "store/sqlitestatement.h"

enum NewDB_ORM::Query : int {
    QProduct,
    QFilms,
    QVideos,
    QAudios,
    QImages,
    QTexts,
    QQuizzes,
    QVideoByUin,
    QAudioByUin,
    QImageByUin,
    QQuizByUin,
    QAudioMedia,
    QImageCover,
    QueryCount
};

namespace {

// Column lists are spelled out so that a missing column fails the prepare with its name.
// Identifiers are left unquoted: SQLite reads an unknown double-quoted name as a string.
const char *const kSql[] = {
    "SELECT Uin, Name, Series, BColor, SColor, Cover, Info FROM product LIMIT 1",
    "SELECT Uin, Title, Description, Copyright, Techinfo, Cover, dtime, KeyWords, CCTitle FROM films",
    "SELECT Uin, FilmUIN, Title, TimeIn, TimeOut, Dtime, Cover, CCTitle FROM video",
    "SELECT Uin, Title, TimeIn, TimeOut, Dtime, Cover, CCTitle FROM audio",
    "SELECT Uin, Title, Cover FROM images",
    "SELECT Uin, TextDescription, TextSource, BGColor FROM texts",
    "SELECT Uin, Question, Answers, GoodAnswer, Answers_Type FROM quiz",
    "SELECT Uin, FilmUIN, Title, TimeIn, TimeOut, Dtime, Cover, CCTitle FROM video WHERE Uin = ?1 LIMIT 1",
    "SELECT Uin, Title, TimeIn, TimeOut, Dtime, Cover, CCTitle FROM audio WHERE Uin = ?1 LIMIT 1",
    "SELECT Uin, Title, Cover FROM images WHERE Uin = ?1 LIMIT 1",
    "SELECT Uin, Question, Answers, GoodAnswer, Answers_Type FROM quiz WHERE Uin = ?1 LIMIT 1",
    "SELECT Sound, Cover FROM audio WHERE Uin = ?1 LIMIT 1",
    "SELECT Cover FROM images WHERE Uin = ?1 LIMIT 1",
};
static_assert(sizeof(kSql) / sizeof(kSql[0]) == NewDB_ORM::QueryCount);

const char kSchema[] =
    "BEGIN;"
    "DROP TABLE IF EXISTS product;"
    "DROP TABLE IF EXISTS films;"
    "DROP TABLE IF EXISTS video;"
    "DROP TABLE IF EXISTS audio;"
    "DROP TABLE IF EXISTS images;"
    "DROP TABLE IF EXISTS texts;"
    "DROP TABLE IF EXISTS quiz;"
    "CREATE TABLE product (Uin TEXT PRIMARY KEY NOT NULL, Name TEXT NOT NULL, Series TEXT,"
    " BColor TEXT, SColor TEXT, Cover BLOB, Info TEXT);"
    "CREATE TABLE films (Uin TEXT PRIMARY KEY NOT NULL, Title TEXT NOT NULL, Description TEXT,"
    " Copyright TEXT, Techinfo TEXT, Cover BLOB, dtime TEXT, KeyWords TEXT, CCTitle TEXT);"
    "CREATE TABLE video (Uin TEXT PRIMARY KEY NOT NULL, FilmUIN TEXT, Title TEXT, TimeIn TEXT,"
    " TimeOut TEXT, Dtime TEXT, Cover BLOB, CCTitle TEXT);"
    "CREATE TABLE audio (Uin TEXT PRIMARY KEY NOT NULL, Title TEXT, TimeIn TEXT, TimeOut TEXT,"
    " Dtime TEXT, Cover BLOB, Sound BLOB, CCTitle TEXT);"
    "CREATE TABLE images (Uin TEXT PRIMARY KEY NOT NULL, Title TEXT, Cover BLOB);"
    "CREATE TABLE texts (Uin TEXT PRIMARY KEY NOT NULL, TextDescription TEXT, TextSource TEXT,"
    " BGColor TEXT);"
    "CREATE TABLE quiz (Uin TEXT PRIMARY KEY NOT NULL, Question TEXT NOT NULL, Answers TEXT,"
    " GoodAnswer TEXT, Answers_Type INTEGER);"
    "COMMIT;";

QString normalised(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

ProductRow readProduct(const SqliteStatement &s)
{
    return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.blob(5), s.text(6)};
}

FilmRow readFilm(const SqliteStatement &s)
{
    return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4),
            s.blob(5), s.text(6), s.text(7), s.text(8)};
}

VideoRow readVideo(const SqliteStatement &s)
{
    return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.blob(6), s.text(7)};
}

AudioRow readAudio(const SqliteStatement &s)
{
    return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.blob(5), QByteArray(), s.text(6)};
}

ImageRow readImage(const SqliteStatement &s)
{
    return {s.text(0), s.text(1), s.blob(2)};
}

TextRow readText(const SqliteStatement &s)
{
    return {s.text(0), s.text(1), s.text(2), s.text(3)};
}

QuizRow readQuiz(const SqliteStatement &s)
{
    return {s.text(0), s.text(1), s.text(2), s.text(3), s.integer(4)};
}

} // namespace

NewDB_ORM::NewDB_ORM()
    : m_statements(QueryCount, nullptr)
{
    m_openStatus =
        StoreStatus::failure(StoreError::NoDatabase, QStringLiteral("no collection database chosen"));
}

NewDB_ORM::~NewDB_ORM()
{
    close();
}

void NewDB_ORM::initDB(const QString &path)
{
    if (path.isEmpty())
        return;
    close();
    m_path = normalised(path);
    m_openStatus = {};
}

void NewDB_ORM::close()
{
    for (SqliteStatement *&s : m_statements) {
        delete s;
        s = nullptr;
    }
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

StoreStatus NewDB_ORM::open()
{
    if (m_db)
        return {};
    if (m_path.isEmpty())
        return m_openStatus;
    if (!QFileInfo(m_path).isFile())
        return StoreStatus::failure(StoreError::FileMissing, m_path + QStringLiteral(": no such file"));
    const QByteArray name = m_path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const StoreStatus status = SqliteStatement::statusFrom(m_db, rc, m_path);
        sqlite3_close(m_db);
        m_db = nullptr;
        return status;
    }
    sqlite3_extended_result_codes(m_db, 1);
    return {};
}

StoreResult<SqliteStatement *> NewDB_ORM::statement(Query query)
{
    StoreResult<SqliteStatement *> result;
    result.status = open();
    if (!result.ok())
        return result;
    SqliteStatement *&s = m_statements[query];
    if (!s) {
        auto fresh = std::make_unique<SqliteStatement>();
        result.status = fresh->prepare(m_db, kSql[query], m_path);
        if (!result.ok())
            return result;
        s = fresh.release();
    } else {
        s->reset();
    }
    result.value = s;
    return result;
}

template <typename Row, typename Read> StoreResult<QVector<Row>> NewDB_ORM::listRows(Query query, Read read)
{
    StoreResult<QVector<Row>> result;
    const StoreResult<SqliteStatement *> s = statement(query);
    result.status = s.status;
    if (!s.ok())
        return result;
    for (;;) {
        const SqliteStatement::Step step = s.value->step();
        if (step == SqliteStatement::Step::Row) {
            result.value.append(read(*s.value));
            continue;
        }
        if (step == SqliteStatement::Step::Error)
            result.status = s.value->lastError();
        break;
    }
    s.value->reset();
    return result;
}

template <typename Row, typename Read>
StoreResult<Row> NewDB_ORM::rowByUin(Query query, const QString &uin, Read read)
{
    StoreResult<Row> result;
    const StoreResult<SqliteStatement *> s = statement(query);
    result.status = s.status;
    if (!s.ok())
        return result;
    s.value->bindText(1, uin.isNull() ? QStringLiteral("") : uin);
    switch (s.value->step()) {
    case SqliteStatement::Step::Row:
        result.value = read(*s.value);
        break;
    case SqliteStatement::Step::Done:
        result.status = StoreStatus::failure(StoreError::UinNotFound,
                                             m_path + QStringLiteral(": no row with Uin ") + uin);
        break;
    case SqliteStatement::Step::Error:
        result.status = s.value->lastError();
        break;
    }
    s.value->reset();
    return result;
}

StoreStatus NewDB_ORM::createCollectionDb(const QString &path)
{
    const QString target = normalised(path);
    if (target.isEmpty())
        return StoreStatus::failure(StoreError::CannotWrite, QStringLiteral("no path given"));
    // The file may be the current one: release it before rewriting it.
    close();
    sqlite3 *db = nullptr;
    const QByteArray name = target.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    StoreStatus status;
    if (rc == SQLITE_OK) {
        char *error = nullptr;
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            status = SqliteStatement::statusFrom(db, rc, target);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_free(error);
    } else {
        status = StoreStatus::failure(StoreError::CannotWrite,
                                      target + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_close(db);
    if (status.ok())
        initDB(target);
    else if (status.error != StoreError::NotADatabase)
        status.error = StoreError::CannotWrite;
    return status;
}

StoreResult<ProductRow> NewDB_ORM::product()
{
    StoreResult<ProductRow> result;
    StoreResult<QVector<ProductRow>> rows = listRows<ProductRow>(QProduct, readProduct);
    result.status = rows.status;
    if (rows.ok() && rows.value.isEmpty())
        result.status =
            StoreStatus::failure(StoreError::NoProductRow, m_path + QStringLiteral(": no product row"));
    else if (rows.ok())
        result.value = rows.value.constFirst();
    return result;
}

StoreResult<QVector<FilmRow>> NewDB_ORM::films()
{
    return listRows<FilmRow>(QFilms, readFilm);
}

StoreResult<QVector<VideoRow>> NewDB_ORM::videos()
{
    return listRows<VideoRow>(QVideos, readVideo);
}

StoreResult<QVector<AudioRow>> NewDB_ORM::audios()
{
    return listRows<AudioRow>(QAudios, readAudio);
}

StoreResult<QVector<ImageRow>> NewDB_ORM::images()
{
    return listRows<ImageRow>(QImages, readImage);
}

StoreResult<QVector<TextRow>> NewDB_ORM::texts()
{
    return listRows<TextRow>(QTexts, readText);
}

StoreResult<QVector<QuizRow>> NewDB_ORM::quizzes()
{
    return listRows<QuizRow>(QQuizzes, readQuiz);
}

StoreResult<VideoRow> NewDB_ORM::videoByUin(const QString &uin)
{
    return rowByUin<VideoRow>(QVideoByUin, uin, readVideo);
}

StoreResult<AudioRow> NewDB_ORM::audioByUin(const QString &uin)
{
    return rowByUin<AudioRow>(QAudioByUin, uin, readAudio);
}

StoreResult<ImageRow> NewDB_ORM::imageByUin(const QString &uin)
{
    return rowByUin<ImageRow>(QImageByUin, uin, readImage);
}

StoreResult<QuizRow> NewDB_ORM::quizByUin(const QString &uin)
{
    return rowByUin<QuizRow>(QQuizByUin, uin, readQuiz);
}

StoreResult<AudioMedia> NewDB_ORM::audioMedia(const QString &uin)
{
    return rowByUin<AudioMedia>(QAudioMedia, uin, [](const SqliteStatement &s) {
        return AudioMedia{s.blob(0), s.blob(1)};
    });
}

StoreResult<QByteArray> NewDB_ORM::imageCover(const QString &uin)
{
    return rowByUin<QByteArray>(QImageCover, uin, [](const SqliteStatement &s) { return s.blob(0); });
}
