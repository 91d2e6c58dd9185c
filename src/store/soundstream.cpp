#include "store/soundstream.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "store/collectionkey.h"
#include "store/sqlitestatement.h"

SoundStream::~SoundStream()
{
    sqlite3_blob_close(m_blob);
    sqlite3_close(m_db);
}

StoreResult<std::unique_ptr<SoundStream>> SoundStream::open(const QString &path, const QString &uin)
{
    StoreResult<std::unique_ptr<SoundStream>> result;
    const QString file = collectionKey(path);
    if (!QFileInfo(file).isFile()) {
        result.status =
            StoreStatus::failure(StoreError::FileMissing, file + QStringLiteral(": no such file"));
        return result;
    }
    std::unique_ptr<SoundStream> stream(new SoundStream);
    stream->m_path = file;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &stream->m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        result.status = SqliteStatement::statusFrom(stream->m_db, rc, file);
        return result;
    }
    sqlite3_extended_result_codes(stream->m_db, 1);

    // The row is found by its Uin; the blob is then read in place by the row's id.
    qint64 row = 0;
    {
        SqliteStatement find;
        result.status =
            find.prepare(stream->m_db, "SELECT rowid, length(Sound) FROM audio WHERE Uin = ?1 LIMIT 1", file);
        if (!result.ok())
            return result;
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
            result.status = find.lastError();
            return result;
        }
    }
    if (stream->m_size <= 0)
        return result;
    rc = sqlite3_blob_open(stream->m_db, "main", "audio", "Sound", row, 0, &stream->m_blob);
    if (rc != SQLITE_OK) {
        result.status = SqliteStatement::statusFrom(stream->m_db, rc, file);
        return result;
    }
    stream->m_size = sqlite3_blob_bytes(stream->m_blob);
    stream->QIODevice::open(QIODevice::ReadOnly);
    result.value = std::move(stream);
    return result;
}

qint64 SoundStream::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 n = qMin(maxSize, m_size - at);
    if (n <= 0)
        return at >= m_size ? -1 : 0;
    const int rc = sqlite3_blob_read(m_blob, data, int(n), int(at));
    if (rc != SQLITE_OK) {
        setErrorString(SqliteStatement::statusFrom(m_db, rc, m_path).message);
        return -1;
    }
    return n;
}

qint64 SoundStream::writeData(const char *, qint64)
{
    return -1;
}
