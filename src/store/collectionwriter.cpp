/*
 * Writes rows into an existing collection file in one transaction. open() closes any earlier
 * handle, opens the file read-write and runs BEGIN. Each insert prepares its table's INSERT once,
 * then reuses it. commit() runs COMMIT and always closes, so after it every insert fails with
 * NoDatabase until open() is called again.
 */
#include "store/collectionwriter.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "store/collectionkey.h"
#include "store/collectionschema.h"
#include "store/sqlitestatement.h"

using namespace CollectionSchema;

CollectionWriter::CollectionWriter() = default;

CollectionWriter::~CollectionWriter()
{
    close();
}

void CollectionWriter::close()
{
    // The statements are dropped first because they belong to m_db, and sqlite3_close refuses a
    // connection that still has prepared statements.
    for (auto &s : m_statements)
        s.reset();
    if (m_db) {
        // Autocommit is off while BEGIN's transaction is still open, so anything not committed is
        // rolled back here.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    m_db = nullptr;
}

StoreStatus CollectionWriter::open(const QString &path)
{
    close();
    m_path = collectionKey(path);
    // With SQLITE_OPEN_READWRITE and no SQLITE_OPEN_CREATE, SQLite would not create the file. This
    // check names a missing file as FileMissing instead of a bare SQLite error.
    if (!QFileInfo(m_path).isFile())
        return StoreStatus::failure(StoreError::FileMissing, m_path + QStringLiteral(": no such file"));
    const QByteArray name = m_path.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The status is read before close(), because it needs m_db for the message. close() also
        // releases any handle that a failed open left behind.
        const StoreStatus status = SqliteStatement::statusFrom(m_db, rc, m_path);
        close();
        return status;
    }
    return {};
}

StoreStatus CollectionWriter::commit()
{
    if (!m_db)
        return StoreStatus::failure(StoreError::NoDatabase, QStringLiteral("collection writer not open"));
    for (auto &s : m_statements)
        s.reset();
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    StoreStatus status = SqliteStatement::statusFrom(m_db, rc, m_path);
    // A failed COMMIT is reported as CannotWrite. The close() below then rolls back whatever is
    // still pending.
    if (!status.ok())
        status.error = StoreError::CannotWrite;
    close();
    return status;
}

template <typename Row> StoreStatus CollectionWriter::insert(Table table, const Row &row)
{
    if (!m_db)
        return StoreStatus::failure(StoreError::NoDatabase, QStringLiteral("collection writer not open"));
    // Each Table value has its own slot. A failed prepare leaves the slot null, so the next insert
    // tries to prepare again.
    std::unique_ptr<SqliteStatement> &s = m_statements[table];
    if (!s) {
        auto fresh = std::make_unique<SqliteStatement>();
        const StoreStatus prepared = fresh->prepare(m_db, insertSql<Row>().constData(), m_path);
        if (!prepared.ok())
            return prepared;
        s = std::move(fresh);
    } else {
        s->reset();
    }
    // Parameters ?1, ?2, ... follow the column order of table<Row>(), the same order insertSql
    // listed them in.
    bindRow(*s, row);
    if (s->step() == SqliteStatement::Step::Done)
        return {};
    StoreStatus status = s->lastError();
    // Only QueryFailed becomes CannotWrite; any other error passes through unchanged.
    if (status.error == StoreError::QueryFailed)
        status.error = StoreError::CannotWrite;
    return status;
}

StoreStatus CollectionWriter::insertProduct(const ProductRow &row)
{
    return insert(TProduct, row);
}

StoreStatus CollectionWriter::insertFilm(const FilmRow &row)
{
    return insert(TFilms, row);
}

StoreStatus CollectionWriter::insertVideo(const VideoRow &row)
{
    return insert(TVideo, row);
}

StoreStatus CollectionWriter::insertAudio(const AudioRow &row)
{
    return insert(TAudio, row);
}

StoreStatus CollectionWriter::insertImage(const ImageRow &row)
{
    return insert(TImages, row);
}

StoreStatus CollectionWriter::insertText(const TextRow &row)
{
    return insert(TTexts, row);
}

StoreStatus CollectionWriter::insertQuiz(const QuizRow &row)
{
    return insert(TQuiz, row);
}
