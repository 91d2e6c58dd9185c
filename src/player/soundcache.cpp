/*
 * Keeps collection sounds in memory in most-recently-played order, keyed by database path and uin
 * and checked against the database file's size and modification time. sound() first collects any
 * finished background copy, then serves a matching entry; failing that, it opens a stream and
 * decides by size whether to stream only, stream while copying in the background, or copy at once.
 * keep() adds at the front and evicts from the back. The copier thread and m_copy are shared with
 * sound(); clear, finishCopying and the destructor wait for the thread before touching them.
 */
#include "player/soundcache.h"

#include <QFileInfo>

#include "player/playerlog.h"
#include "store/memorysound.h"
#include "store/soundstream.h"

// Filled by the copier thread and read only after the thread has finished; the thread's lambda
// holds a shared pointer to it, which keeps it alive.
struct SoundCache::Copy
{
    QString database;
    QString uin;
    qint64 fileSize;
    QDateTime modified;
    StoreResult<std::shared_ptr<const MemorySound>> read;
};

SoundCache::SoundCache(qint64 budget, qint64 largest, qint64 atOnce)
    : m_budget(budget)
    , m_largest(qMin(largest, budget))
    , m_atOnce(atOnce)
{
}

SoundCache::~SoundCache()
{
    if (m_copier)
        m_copier->wait();
}

void SoundCache::clear()
{
    if (m_copier)
        m_copier->wait();
    // Resetting after the wait throws away the result of a copy that was running during clear.
    m_copier.reset();
    m_copy.reset();
    m_entries.clear();
}

void SoundCache::finishCopying()
{
    if (m_copier)
        m_copier->wait();
    takeCopy();
}

void SoundCache::startCopy(const QString &database, const QString &uin, qint64 fileSize,
                           const QDateTime &modified)
{
    // One at a time: a sound played meanwhile is streamed again.
    if (m_copier)
        return;
    m_copy = std::make_shared<Copy>(Copy{database, uin, fileSize, modified, {}});
    // The copy has a connection of its own, made and closed on its thread.
    m_copier.reset(QThread::create([copy = m_copy] {
        StoreResult<std::unique_ptr<SoundStream>> opened = SoundStream::open(copy->database, copy->uin);
        if (opened.ok() && opened.value)
            copy->read = MemorySound::copy(*opened.value, opened.value->size());
    }));
    // Idle priority keeps the copy from competing with the playback that is streaming the same
    // sound.
    m_copier->start(QThread::IdlePriority);
}

void SoundCache::takeCopy()
{
    // A copy still running is left for a later sound() or finishCopying call.
    if (!m_copier || !m_copier->isFinished())
        return;
    // A failed copy is dropped; the next request for the sound streams it again and starts a new
    // copy.
    if (m_copy->read.ok() && m_copy->read.value)
        keep({m_copy->database, m_copy->uin, m_copy->fileSize, m_copy->modified,
              std::move(m_copy->read.value)});
    m_copier.reset();
    m_copy.reset();
}

qint64 SoundCache::held() const
{
    qint64 bytes = 0;
    for (const Entry &entry : m_entries)
        bytes += entry.sound->size();
    return bytes;
}

StoreResult<CollectionSound> SoundCache::sound(const QString &database, const QString &uin)
{
    StoreResult<CollectionSound> result;
    takeCopy();
    const QFileInfo file(database);
    // An entry whose recorded size or modification time differs from these is erased and the sound
    // is read again.
    const qint64 fileSize = file.size();
    const QDateTime modified = file.lastModified();
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->database != database || entry->uin != uin)
            continue;
        if (entry->fileSize == fileSize && entry->modified == modified) {
            // splice moves the hit to the front without copying it, which keeps the list in
            // most-recently-played order.
            m_entries.splice(m_entries.begin(), m_entries, entry);
            result.value.memory = entry->sound;
            return result;
        }
        // erase invalidates the iterator, so the loop stops here; keep makes sure there is only
        // one entry per database and uin.
        m_entries.erase(entry);
        break;
    }

    StoreResult<std::unique_ptr<SoundStream>> opened = SoundStream::open(database, uin);
    result.status = opened.status;
    if (!opened.ok() || !opened.value)
        return result;
    const qint64 size = opened.value->size();
    // With the defaults, a 100 MiB sound is only streamed, a 10 MiB sound is streamed while a
    // background copy runs, and a 2 MiB sound is copied at once.
    if (size > m_largest) {
        result.value.stream = std::move(opened.value);
        return result;
    }
    if (size > m_atOnce) {
        result.value.stream = std::move(opened.value);
        startCopy(database, uin, fileSize, modified);
        return result;
    }
    StoreResult<std::shared_ptr<const MemorySound>> copied = MemorySound::copy(*opened.value, size);
    // Only CannotWrite falls back to streaming; any other copy error is returned to the caller.
    if (copied.status.error == StoreError::CannotWrite) {
        // Played as it is read, as a sound too large to hold; nothing was read from it yet.
        qCWarning(lcPlayer, "%s", qUtf8Printable(copied.status.message));
        opened.value->seek(0);
        result.value.stream = std::move(opened.value);
        return result;
    }
    result.status = copied.status;
    if (!copied.ok())
        return result;
    result.value.memory = copied.value;
    keep({database, uin, fileSize, modified, std::move(copied.value)});
    return result;
}

void SoundCache::keep(Entry entry)
{
    // Drops any earlier entry for the same sound, so each database and uin is held at most once.
    m_entries.remove_if(
        [&entry](const Entry &held) { return held.database == entry.database && held.uin == entry.uin; });
    m_entries.push_front(std::move(entry));
    // The sound just read stays, whatever the budget.
    qint64 bytes = held();
    // For example, with a 160 MiB budget and 150 MiB held, adding 20 MiB gives 170 MiB, so entries
    // are removed from the back until the total is 160 MiB or less.
    while (bytes > m_budget && m_entries.size() > 1) {
        bytes -= m_entries.back().sound->size();
        m_entries.pop_back();
    }
}
