/*
 * Wraps one sqlite3_stmt. prepare replaces any earlier statement and remembers the connection and
 * file name, so later errors can name the file. The column readers keep NULL apart from empty
 * values: NULL gives a null QString, a null QByteArray or nullopt, and empty gives an empty but
 * non-null value. statusFrom turns SQLite result codes into StoreError values.
 */
#include "store/sqlitestatement.h"

#include <sqlite3.h>

SqliteStatement::~SqliteStatement()
{
    finalize();
}

StoreStatus SqliteStatement::prepare(sqlite3 *db, const char *sql, const QString &fileName)
{
    // Finalizing first lets one object be prepared again without leaking the previous statement.
    finalize();
    m_db = db;
    m_fileName = fileName;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // After a failed prepare m_stmt is null, so isPrepared reports false.
        finalize();
        return statusFrom(db, rc, fileName);
    }
    return {};
}

void SqliteStatement::finalize()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Without clearing, a parameter left unbound in the next run would keep its previous value.
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::bindText(int pos, const QString &text)
{
    if (text.isNull()) {
        sqlite3_bind_null(m_stmt, pos);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this method returns.
    sqlite3_bind_text(m_stmt, pos, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void SqliteStatement::bindBlob(int pos, const QByteArray &bytes)
{
    // A non-null empty array binds a zero-length blob rather than NULL.
    if (bytes.isNull()) {
        sqlite3_bind_null(m_stmt, pos);
        return;
    }
    sqlite3_bind_blob(m_stmt, pos, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
}

void SqliteStatement::bindInt(int pos, const std::optional<qint64> &value)
{
    if (!value)
        sqlite3_bind_null(m_stmt, pos);
    else
        sqlite3_bind_int64(m_stmt, pos, *value);
}

SqliteStatement::Step SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    // Any other code, including SQLITE_BUSY, becomes Error; lastError reads the details from the
    // connection.
    return Step::Error;
}

StoreStatus SqliteStatement::lastError() const
{
    return statusFrom(m_db, sqlite3_errcode(m_db), m_fileName);
}

QString SqliteStatement::text(int col) const
{
    if (sqlite3_column_type(m_stmt, col) == SQLITE_NULL)
        return QString();
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    const int size = sqlite3_column_bytes(m_stmt, col);
    // An empty text must stay distinguishable from NULL.
    if (!data || size == 0)
        return QStringLiteral("");
    return QString::fromUtf8(data, size);
}

QByteArray SqliteStatement::blob(int col) const
{
    if (sqlite3_column_type(m_stmt, col) == SQLITE_NULL)
        return QByteArray();
    const void *data = sqlite3_column_blob(m_stmt, col);
    const int size = sqlite3_column_bytes(m_stmt, col);
    // SQLite returns no pointer for a zero-length blob, so this branch keeps an empty blob
    // non-null and apart from NULL.
    if (!data || size == 0)
        return QByteArray("");
    return QByteArray(static_cast<const char *>(data), size);
}

std::optional<qint64> SqliteStatement::integer(int col) const
{
    if (sqlite3_column_type(m_stmt, col) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(m_stmt, col);
}

StoreStatus SqliteStatement::statusFrom(sqlite3 *db, int code, const QString &fileName)
{
    // ROW and DONE are successes of step, not errors.
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return {};
    // Without a connection there is no per-connection message, so the generic text for the code is
    // used.
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    const QString message = fileName + QStringLiteral(": ") + text;
    // The low byte is the primary code, so an extended code such as a corrupt index still maps to
    // NotADatabase.
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return StoreStatus::failure(StoreError::NotADatabase, message);
    // SQLite reports a missing table or column as a generic error, so only the message prefix
    // tells them apart.
    if (text.startsWith(QLatin1String("no such table")))
        return StoreStatus::failure(StoreError::MissingTable, message);
    if (text.startsWith(QLatin1String("no such column")))
        return StoreStatus::failure(StoreError::MissingColumn, message);
    if (primary == SQLITE_CANTOPEN)
        return StoreStatus::failure(StoreError::FileMissing, message);
    return StoreStatus::failure(StoreError::QueryFailed, message);
}
