#include "store/newdb_orm.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "store/collectionschema.h"
#include "store/sqlitestatement.h"

using namespace CollectionSchema;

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
    QueryCount
};

namespace {

const QByteArray &sqlOf(NewDB_ORM::Query query)
{
    static const QByteArray sql[] = {
        selectSql<ProductRow>(Select::First), selectSql<FilmRow>(Select::All),
        selectSql<VideoRow>(Select::All),     selectSql<AudioRow>(Select::All),
        selectSql<ImageRow>(Select::All),     selectSql<TextRow>(Select::All),
        selectSql<QuizRow>(Select::All),      selectSql<VideoRow>(Select::ByUin),
        selectSql<AudioRow>(Select::ByUin),   selectSql<ImageRow>(Select::ByUin),
        selectSql<QuizRow>(Select::ByUin),    selectSql<AudioMedia>(Select::ByUin),
    };
    static_assert(sizeof(sql) / sizeof(sql[0]) == NewDB_ORM::QueryCount);
    return sql[query];
}

QString normalised(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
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
        result.status = fresh->prepare(m_db, sqlOf(query).constData(), m_path);
        if (!result.ok())
            return result;
        s = fresh.release();
    } else {
        s->reset();
    }
    result.value = s;
    return result;
}

template <typename Row> StoreResult<QVector<Row>> NewDB_ORM::listRows(Query query)
{
    StoreResult<QVector<Row>> result;
    const StoreResult<SqliteStatement *> s = statement(query);
    result.status = s.status;
    if (!s.ok())
        return result;
    for (;;) {
        const SqliteStatement::Step step = s.value->step();
        if (step == SqliteStatement::Step::Row) {
            result.value.append(readRow<Row>(*s.value));
            continue;
        }
        if (step == SqliteStatement::Step::Error)
            result.status = s.value->lastError();
        break;
    }
    s.value->reset();
    return result;
}

template <typename Row> StoreResult<Row> NewDB_ORM::rowByUin(Query query, const QString &uin)
{
    StoreResult<Row> result;
    const StoreResult<SqliteStatement *> s = statement(query);
    result.status = s.status;
    if (!s.ok())
        return result;
    s.value->bindText(1, uin.isNull() ? QStringLiteral("") : uin);
    switch (s.value->step()) {
    case SqliteStatement::Step::Row:
        result.value = readRow<Row>(*s.value);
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
        rc = sqlite3_exec(db, createSql().constData(), nullptr, nullptr, &error);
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
    StoreResult<QVector<ProductRow>> rows = listRows<ProductRow>(QProduct);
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
    return listRows<FilmRow>(QFilms);
}

StoreResult<QVector<VideoRow>> NewDB_ORM::videos()
{
    return listRows<VideoRow>(QVideos);
}

StoreResult<QVector<AudioRow>> NewDB_ORM::audios()
{
    return listRows<AudioRow>(QAudios);
}

StoreResult<QVector<ImageRow>> NewDB_ORM::images()
{
    return listRows<ImageRow>(QImages);
}

StoreResult<QVector<TextRow>> NewDB_ORM::texts()
{
    return listRows<TextRow>(QTexts);
}

StoreResult<QVector<QuizRow>> NewDB_ORM::quizzes()
{
    return listRows<QuizRow>(QQuizzes);
}

StoreResult<VideoRow> NewDB_ORM::videoByUin(const QString &uin)
{
    return rowByUin<VideoRow>(QVideoByUin, uin);
}

StoreResult<AudioRow> NewDB_ORM::audioByUin(const QString &uin)
{
    return rowByUin<AudioRow>(QAudioByUin, uin);
}

StoreResult<ImageRow> NewDB_ORM::imageByUin(const QString &uin)
{
    return rowByUin<ImageRow>(QImageByUin, uin);
}

StoreResult<QuizRow> NewDB_ORM::quizByUin(const QString &uin)
{
    return rowByUin<QuizRow>(QQuizByUin, uin);
}

StoreResult<AudioMedia> NewDB_ORM::audioMedia(const QString &uin)
{
    return rowByUin<AudioMedia>(QAudioMedia, uin);
}

StoreResult<QByteArray> NewDB_ORM::imageCover(const QString &uin)
{
    const StoreResult<ImageRow> row = imageByUin(uin);
    return {row.value.Cover, row.status};
}
