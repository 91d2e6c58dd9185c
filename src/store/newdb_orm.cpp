/*
 * Each Query names a shape: a table, a select mode and a SQL builder. statement() checks the file
 * stamp, opens the connection on first use, reads the table's columns once, then builds and
 * prepares the SQL once and caches it under the query's index. listRows and rowByUin step a cached
 * statement and reset it afterwards, and each public reader is a thin wrapper over one of them.
 * close() drops statements, cached columns and the connection together, because the statements and
 * columns describe the file that connection read.
 */
#include "store/newdb_orm.h"

#include <memory>

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "store/collectionkey.h"
#include "store/collectionschema.h"
#include "store/filestamp.h"
#include "store/sqlitehardening.h"
#include "store/sqlitestatement.h"
#include "store/storelog.h"

using namespace CollectionSchema;

// The order here must match the shapes array in shapeOf, which is indexed by these values. The
// static_assert there checks only the count, not the order.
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
    QTextByUin,
    QueryCount
};

namespace {

// The builder returns an empty array when a required column is missing, and writes that column's
// name through its third argument.
struct QueryShape
{
    const char *table;
    Select select;
    QByteArray (*sql)(Select, const ColumnNames &, QByteArray *);
};

template <typename Row> QueryShape shape(Select select)
{
    return {table<Row>().name, select, &selectSql<Row>};
}

QueryShape shapeOf(NewDB_ORM::Query query)
{
    // The table is built once, on the first call.
    static const QueryShape shapes[] = {
        shape<ProductRow>(Select::First), shape<FilmRow>(Select::All),    shape<VideoRow>(Select::All),
        shape<AudioRow>(Select::All),     shape<ImageRow>(Select::All),   shape<TextRow>(Select::All),
        shape<QuizRow>(Select::All),      shape<VideoRow>(Select::ByUin), shape<AudioRow>(Select::ByUin),
        shape<ImageRow>(Select::ByUin),   shape<QuizRow>(Select::ByUin),  shape<AudioMedia>(Select::ByUin),
        shape<TextRow>(Select::ByUin),
    };
    static_assert(sizeof(shapes) / sizeof(shapes[0]) == NewDB_ORM::QueryCount);
    return shapes[query];
}

} // namespace

// One null slot per query, filled by statement() on first use.
NewDB_ORM::NewDB_ORM(const QString &path)
    : m_path(collectionKey(path))
    , m_statements(QueryCount, nullptr)
{
}

NewDB_ORM::~NewDB_ORM()
{
    close();
}

void NewDB_ORM::setDiagnostic(Diagnostic diagnostic)
{
    m_diagnostic = std::move(diagnostic);
}

// Without a sink, the line goes to the store logging category as a warning.
void NewDB_ORM::notice(const QString &line) const
{
    if (m_diagnostic)
        m_diagnostic(line);
    else
        qCWarning(lcStore, "%s", qUtf8Printable(line));
}

// Statements are finalized before sqlite3_close, because SQLite refuses to close a connection that
// still has unfinalized statements. m_opened is kept here; checkFile clears it itself.
void NewDB_ORM::close()
{
    for (SqliteStatement *&s : m_statements) {
        delete s;
        s = nullptr;
    }
    m_columns.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

// The stamp is taken before the open and kept only on success, so checkFile compares later stamps
// with the file this connection opened.
StoreStatus NewDB_ORM::open()
{
    if (m_db)
        return {};
    if (m_path.isEmpty())
        return StoreStatus::failure(StoreError::NoDatabase, QStringLiteral("no collection database chosen"));
    const FileStamp stamp = FileStamp::of(m_path);
    if (!stamp.exists)
        return StoreStatus::failure(StoreError::FileMissing, m_path + QStringLiteral(": no such file"));
    const QByteArray name = QFile::encodeName(m_path);
    int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        // Extended result codes let statusFrom tell failures apart more finely than the primary
        // codes do.
        sqlite3_extended_result_codes(m_db, 1);
        rc = hardenConnection(m_db);
    }
    // sqlite3_open_v2 can hand back a connection even when it fails, so that connection is closed
    // before m_db is cleared.
    if (rc != SQLITE_OK) {
        const StoreStatus status = SqliteStatement::statusFrom(m_db, rc, m_path);
        sqlite3_close(m_db);
        m_db = nullptr;
        return status;
    }
    m_opened = stamp;
    return {};
}

// While m_opened.exists is false (nothing opened yet, or just reset) there is nothing to compare,
// and open() reports a missing file itself. This is why a vanished file's notice is given only
// once.
StoreStatus NewDB_ORM::checkFile()
{
    if (!m_opened.exists)
        return {};
    const FileStamp now = FileStamp::of(m_path);
    if (now == m_opened)
        return {};
    // The statements and the page cache belong to the file that was there; start afresh.
    close();
    // For a replaced file the result is ok, and statement() goes on to reopen the new file with
    // fresh statements and columns.
    m_opened = FileStamp();
    if (!now.exists) {
        notice(m_path + QStringLiteral(": the collection file is gone"));
        return StoreStatus::failure(StoreError::FileMissing, m_path + QStringLiteral(": no such file"));
    }
    notice(m_path + QStringLiteral(": the collection file was replaced; reading it anew"));
    return {};
}

StoreResult<SqliteStatement *> NewDB_ORM::statement(Query query)
{
    StoreResult<SqliteStatement *> result;
    result.status = checkFile();
    if (result.ok())
        result.status = open();
    if (!result.ok())
        return result;
    // A reference into the vector, so storing the new statement fills the cache slot for later
    // calls.
    SqliteStatement *&s = m_statements[query];
    if (!s) {
        const QueryShape shape = shapeOf(query);
        const StoreResult<ColumnNames> columns = columnsOf(shape.table);
        result.status = columns.status;
        if (!result.ok())
            return result;
        QByteArray missing;
        const QByteArray sql = shape.sql(shape.select, columns.value, &missing);
        if (sql.isEmpty()) {
            result.status =
                StoreStatus::failure(StoreError::MissingColumn,
                                     m_path + QStringLiteral(": the table ") + QLatin1String(shape.table) +
                                         QStringLiteral(" has no column ") + QLatin1String(missing));
            return result;
        }
        // If prepare fails, the unique_ptr frees the statement and the slot stays null, so the
        // next call tries again.
        auto fresh = std::make_unique<SqliteStatement>();
        result.status = fresh->prepare(m_db, sql.constData(), m_path);
        if (!result.ok())
            return result;
        s = fresh.release();
    } else {
        s->reset();
    }
    result.value = s;
    return result;
}

// A failed lookup is not cached, so the next query asks again. A table that is absent yields no
// table_info rows, which is the empty set reported as MissingTable.
StoreResult<ColumnNames> NewDB_ORM::columnsOf(const char *table)
{
    StoreResult<ColumnNames> result;
    const auto known = m_columns.constFind(table);
    if (known != m_columns.constEnd()) {
        result.value = *known;
        return result;
    }
    // The table's name is one of ours, never the file's.
    SqliteStatement pragma;
    const QByteArray sql = QByteArray("PRAGMA table_info(") + table + ')';
    result.status = pragma.prepare(m_db, sql.constData(), m_path);
    if (!result.ok())
        return result;
    for (;;) {
        const SqliteStatement::Step step = pragma.step();
        if (step == SqliteStatement::Step::Row) {
            // Column 1 of table_info is the column name. It is lower-cased because SQLite matches
            // column names without regard to case.
            result.value.insert(pragma.text(1).toUtf8().toLower());
            continue;
        }
        if (step == SqliteStatement::Step::Error)
            result.status = pragma.lastError();
        break;
    }
    if (result.ok() && result.value.isEmpty())
        result.status = StoreStatus::failure(
            StoreError::MissingTable, m_path + QStringLiteral(": no such table: ") + QLatin1String(table));
    if (!result.ok()) {
        result.value.clear();
        return result;
    }
    m_columns.insert(table, result.value);
    return result;
}

// Every row until Done is appended in the order SQLite returns them. Resetting afterwards ends the
// read, so the cached statement starts clean next time.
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
        if (step == SqliteStatement::Step::Error) {
            result.status = s.value->lastError();
            // A read that failed half-way names no rows, as a failed prepare does.
            result.value.clear();
        }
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
    // A null uin is replaced by an empty string before binding.
    s.value->bindText(1, uin.isNull() ? QStringLiteral("") : uin);
    // Only the first matching row is read; further rows with the same Uin are ignored.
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

// Opens the file read-write, creating it if needed, and runs the whole creation script in one
// sqlite3_exec. On failure, ROLLBACK undoes any transaction the script left open.
StoreStatus NewDB_ORM::createCollectionDb(const QString &path)
{
    const QString target = collectionKey(path);
    if (target.isEmpty())
        return StoreStatus::failure(StoreError::CannotWrite, QStringLiteral("no path given"));
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(target);
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    StoreStatus status;
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, createSql().constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            status = SqliteStatement::statusFrom(db, rc, target);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } else {
        status = StoreStatus::failure(StoreError::CannotWrite,
                                      target + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc)));
    }
    // sqlite3_close also runs after a failed open, releasing any handle that sqlite3_open_v2
    // returned.
    sqlite3_close(db);
    // Every failure except NotADatabase is reported as CannotWrite; for example, a locked file or
    // a bad statement in the script both come back as CannotWrite.
    if (!status.ok() && status.error != StoreError::NotADatabase)
        status.error = StoreError::CannotWrite;
    return status;
}

// Only the first row is used, even when the table has more.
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

StoreResult<TextRow> NewDB_ORM::textByUin(const QString &uin)
{
    return rowByUin<TextRow>(QTextByUin, uin);
}

StoreResult<AudioMedia> NewDB_ORM::audioMedia(const QString &uin)
{
    return rowByUin<AudioMedia>(QAudioMedia, uin);
}

StoreResult<QByteArray> NewDB_ORM::imageCover(const QString &uin)
{
    const StoreResult<ImageRow> row = imageByUin(uin);
    // On failure this returns the Cover of a default row together with the failing status.
    return {row.value.Cover, row.status};
}
