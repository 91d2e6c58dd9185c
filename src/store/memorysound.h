#pragma once

#include <memory>

#include <QString>

#include "store/storeresult.h"

class QIODevice;

// A sound copied into an anonymous file in memory, which the media back-end opens by its path
// like any file on disk: a sound read out of a collection once starts as fast as a file, without
// a file of ours on disk that another copy of the program could share or a crash leave behind.
// The memory is freed when the last holder lets go (the back-end keeps what it opened).
class MemorySound
{
public:
    ~MemorySound();
    MemorySound(const MemorySound &) = delete;
    MemorySound &operator=(const MemorySound &) = delete;

    // Reads the size bytes of source from where it stands. CannotWrite when no memory file can be
    // made, QueryFailed when the source gives fewer bytes than it promised.
    static StoreResult<std::shared_ptr<const MemorySound>> copy(QIODevice &source, qint64 size);

    // Opens as a regular file in this process for as long as this object lives.
    QString path() const;
    qint64 size() const { return m_size; }

private:
    MemorySound() = default;

    int m_fd = -1;
    qint64 m_size = 0;
};
