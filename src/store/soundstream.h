#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

#include "store/storeresult.h"

struct sqlite3;
struct sqlite3_blob;

// The sound of a collection's audio fragment, read from its blob as the media back-end (or a copy
// into memory) asks for it, without copying the whole of it out of the database first. Each
// stream has its own read-only connection; it belongs to the thread that opened it.
class SoundStream : public QIODevice
{
    Q_OBJECT
public:
    ~SoundStream() override;

    // The Sound of the audio row whose Uin is uin in the collection file at path, opened for
    // reading; no stream (and no error) when the row's Sound is NULL or empty. UinNotFound when
    // there is no such row.
    static StoreResult<std::unique_ptr<SoundStream>> open(const QString &path, const QString &uin);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    SoundStream() = default;

    sqlite3 *m_db = nullptr;
    sqlite3_blob *m_blob = nullptr;
    qint64 m_size = 0;
    QString m_path;
};
