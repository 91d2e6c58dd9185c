#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "store/filestamp.h"
#include "store/storeresult.h"

struct sqlite3;
struct sqlite3_blob;

// The sound of a collection's audio fragment, read from its blob piece by piece wherever a
// player asks, without copying it out of the database first. Each stream has a read-only
// connection of its own, which keeps a read lock while the stream lives, so no SQLite writer
// changes the sound under it; a file replaced or rewritten by other means is noticed at the next
// read, which then fails with Changed rather than handing on whatever the file holds now.
// It may be opened on one thread and read on another (the back-end's), one read at a time.
class SoundStream
{
public:
    ~SoundStream();
    SoundStream(const SoundStream &) = delete;
    SoundStream &operator=(const SoundStream &) = delete;

    // The Sound of the audio row whose Uin is uin in the collection file at path, opened for
    // reading; no stream (and no error) when the row's Sound is NULL or empty. UinNotFound when
    // there is no such row, Locked when another program holds the file locked.
    static StoreResult<std::unique_ptr<SoundStream>> open(const QString &path, const QString &uin);

    qint64 size() const { return m_size; }
    QString path() const { return m_path; }

    // Up to maxSize bytes from offset into data: how many were read, 0 at the end, -1 when the
    // read failed (failure() says why; every later read fails too).
    qint64 read(qint64 offset, char *data, qint64 maxSize);
    StoreStatus failure() const;
    // The file at the path is no longer the one the stream was opened on: another file, or the
    // same one written since.
    bool fileChanged() const;

    // How many bytes were read so far, and the end of the furthest read: what a start costs.
    qint64 bytesRead() const { return m_bytesRead; }
    qint64 furthestRead() const { return m_furthest; }

private:
    SoundStream() = default;

    sqlite3 *m_db = nullptr;
    sqlite3_blob *m_blob = nullptr;
    qint64 m_size = 0;
    QString m_path;
    QByteArray m_encodedPath;
    FileStamp m_opened;
    mutable std::mutex m_reading;
    StoreStatus m_failure;
    std::atomic<qint64> m_bytesRead{0};
    std::atomic<qint64> m_furthest{0};
};
