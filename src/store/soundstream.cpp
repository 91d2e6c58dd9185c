#include "store/soundstream.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "store/collectionkey.h"
#include "store/sqlitehardening.h"
#include "store/sqlitestatement.h"

namespace {

// A writer's commit holds the file only for moments; a lock held longer is another program's
// work, told at once rather than waited for on the window's thread.
constexpr int lockWaitMs = 100;

StoreStatus statusOf(sqlite3 *db, int code, const QString &file)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return StoreStatus::failure(StoreError::Locked,
                                    file + QStringLiteral(": locked by another program (") +
                                        QString::fromUtf8(sqlite3_errstr(code)) + QLatin1Char(')'));
    return SqliteStatement::statusFrom(db, code, file);
}

// A statement's failure, told as a lock when that is what it was.
StoreStatus lockedOr(const StoreStatus &status, sqlite3 *db, const QString &file)
{
    const int primary = sqlite3_errcode(db) & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? statusOf(db, sqlite3_errcode(db), file)
                                                              : status;
}

} // namespace

SoundStream::~SoundStream()
{
    sqlite3_blob_close(m_blob);
    sqlite3_close(m_db);
}

StoreResult<std::unique_ptr<SoundStream>> SoundStream::open(const QString &path, const QString &uin)
{
    StoreResult<std::unique_ptr<SoundStream>> result;
    const QString file = collectionKey(path);
    std::unique_ptr<SoundStream> stream(new SoundStream);
    stream->m_path = file;
    stream->m_encodedPath = QFile::encodeName(file);
    // Taken before the file is opened: a file replaced in between then counts as changed.
    stream->m_opened = FileStamp::of(stream->m_encodedPath);
    if (!stream->m_opened.exists || !QFileInfo(file).isFile()) {
        result.status =
            StoreStatus::failure(StoreError::FileMissing, file + QStringLiteral(": no such file"));
        return result;
    }
    // Serialized: the stream is opened here and read on the back-end's thread.
    int rc = sqlite3_open_v2(stream->m_encodedPath.constData(), &stream->m_db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(stream->m_db, 1);
        sqlite3_busy_timeout(stream->m_db, lockWaitMs);
        rc = hardenConnection(stream->m_db);
    }
    if (rc != SQLITE_OK) {
        result.status = statusOf(stream->m_db, rc, file);
        return result;
    }

    // The row is found by its Uin; the blob is then read in place by the row's id.
    qint64 row = 0;
    {
        SqliteStatement find;
        result.status =
            find.prepare(stream->m_db, "SELECT rowid, length(Sound) FROM audio WHERE Uin = ?1 LIMIT 1", file);
        if (!result.ok()) {
            result.status = lockedOr(result.status, stream->m_db, file);
            return result;
        }
        find.bindText(1, uin);
        switch (find.step()) {
        case SqliteStatement::Step::Row:
            row = find.integer(0).value_or(0);
            stream->m_size = find.integer(1).value_or(0);
            break;
        case SqliteStatement::Step::Done:
            result.status = StoreStatus::failure(StoreError::UinNotFound,
                                                 file + QStringLiteral(": no audio row with Uin ") + uin);
            return result;
        case SqliteStatement::Step::Error:
            result.status = lockedOr(find.lastError(), stream->m_db, file);
            return result;
        }
    }
    if (stream->m_size <= 0)
        return result;
    // The open blob keeps the read transaction, and with it the file's read lock, until it closes.
    rc = sqlite3_blob_open(stream->m_db, "main", "audio", "Sound", row, 0, &stream->m_blob);
    if (rc != SQLITE_OK) {
        result.status = statusOf(stream->m_db, rc, file);
        return result;
    }
    stream->m_size = sqlite3_blob_bytes(stream->m_blob);
    result.value = std::move(stream);
    return result;
}

qint64 SoundStream::read(qint64 offset, char *data, qint64 maxSize)
{
    std::lock_guard<std::mutex> lock(m_reading);
    if (!m_failure.ok())
        return -1;
    if (offset < 0 || maxSize < 0) {
        m_failure = StoreStatus::failure(
            StoreError::QueryFailed,
            m_path + QStringLiteral(": a read at %1 of %2 bytes").arg(offset).arg(maxSize));
        return -1;
    }
    const qint64 n = qMin(maxSize, m_size - offset);
    if (n <= 0)
        return 0;
    // Looked at before the read, so that a file known to be another is not read at all, and
    // after it: bytes read while the file was being rewritten may be anything.
    const bool same = FileStamp::of(m_encodedPath) == m_opened;
    const int rc = same ? sqlite3_blob_read(m_blob, data, int(n), int(offset)) : SQLITE_OK;
    if (!same || FileStamp::of(m_encodedPath) != m_opened) {
        m_failure = StoreStatus::failure(
            StoreError::Changed,
            m_path + QStringLiteral(": the collection changed while its sound was read"));
        return -1;
    }
    if (rc != SQLITE_OK) {
        m_failure = statusOf(m_db, rc, m_path);
        return -1;
    }
    m_bytesRead += n;
    if (offset + n > m_furthest)
        m_furthest = offset + n;
    return n;
}

StoreStatus SoundStream::failure() const
{
    std::lock_guard<std::mutex> lock(m_reading);
    return m_failure;
}

bool SoundStream::fileChanged() const
{
    return FileStamp::of(m_encodedPath) != m_opened;
}
