#pragma once

#include <list>
#include <memory>

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QThread>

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
// back-end costs round trips through the window's thread for every block. A small sound is
// copied before it first plays; a larger one, whose copy would take longer than streaming it,
// is streamed the first time while a thread of low priority copies it for the next. The most
// recently played sounds are kept up to a budget; one larger than a share of it is always
// streamed. A sound is read again when its collection file has changed.
class SoundCache
{
public:
    static constexpr qint64 defaultBudget = 160 * 1024 * 1024;
    static constexpr qint64 defaultLargest = 64 * 1024 * 1024;
    static constexpr qint64 defaultAtOnce = 4 * 1024 * 1024;

    explicit SoundCache(qint64 budget = defaultBudget, qint64 largest = defaultLargest,
                        qint64 atOnce = defaultAtOnce);
    // Waits for a copy under way.
    ~SoundCache();

    // The Sound of the audio row whose Uin is uin in the collection at database. A null sound
    // (and no error) when the row has none; the reasons of SoundStream::open otherwise.
    StoreResult<CollectionSound> sound(const QString &database, const QString &uin);

    qint64 held() const;
    int count() const { return int(m_entries.size()); }
    // Forgets every sound, and any copy under way.
    void clear();
    // Waits for a copy under way and keeps what it read.
    void finishCopying();

private:
    struct Copy;

    void startCopy(const QString &database, const QString &uin, qint64 fileSize, const QDateTime &modified);
    // Keeps what a finished copy read; nothing while it runs.
    void takeCopy();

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
    qint64 m_atOnce;
    std::unique_ptr<QThread> m_copier;
    std::shared_ptr<Copy> m_copy;
    // The most recently played first.
    std::list<Entry> m_entries;
};
