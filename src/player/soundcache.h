#pragma once

#include <list>
#include <memory>

#include <QDateTime>
#include <QIODevice>
#include <QString>

#include "store/storeresult.h"

class MemorySound;

// The sound of a collection's audio fragment as the player gets it: held in memory, or read
// from the database as it plays when it is too large to hold.
struct CollectionSound
{
    std::shared_ptr<const MemorySound> memory;
    std::unique_ptr<QIODevice> stream;

    bool isNull() const { return !memory && !stream; }
};

// Sounds of collection fragments kept in memory once read, so that a sound starts as fast as a
// file on disk: reading a blob's end walks its whole page chain, and a stream handed to the
// back-end costs round trips through the window's thread for every block. The most recently
// played sounds are kept up to a budget; one that is larger than a share of it is streamed from
// the database instead. A sound is read again when its collection file has changed.
class SoundCache
{
public:
    static constexpr qint64 defaultBudget = 160 * 1024 * 1024;
    static constexpr qint64 defaultLargest = 64 * 1024 * 1024;

    explicit SoundCache(qint64 budget = defaultBudget, qint64 largest = defaultLargest);
    ~SoundCache();

    // The Sound of the audio row whose Uin is uin in the collection at database. A null sound
    // (and no error) when the row has none; the reasons of SoundStream::open otherwise.
    StoreResult<CollectionSound> sound(const QString &database, const QString &uin);

    qint64 held() const;
    int count() const { return int(m_entries.size()); }
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        QString database;
        QString uin;
        qint64 fileSize;
        QDateTime modified;
        std::shared_ptr<const MemorySound> sound;
    };

    void keep(Entry entry);

    qint64 m_budget;
    qint64 m_largest;
    // The most recently played first.
    std::list<Entry> m_entries;
};
