/*
 * Passes each player read on to its source: sounds are opened through SoundStream by database and
 * UIN, sound covers and pictures come from that database in the store, and film paths from
 * filmFilePath.
 */
#include "player/collectionmedia.h"

#include "store/collectionstore.h"
#include "store/libraryitem.h"
#include "store/soundstream.h"

CollectionMedia::CollectionMedia(CollectionStore &store)
    : m_store(store)
{
}

StoreResult<std::shared_ptr<SoundStream>> CollectionMedia::sound(const QString &database, const QString &uin)
{
    StoreResult<std::unique_ptr<SoundStream>> opened = SoundStream::open(database, uin);
    // The unique stream becomes shared, and the open status is returned unchanged.
    return {std::move(opened.value), opened.status};
}

StoreResult<QByteArray> CollectionMedia::soundCover(const QString &database, const QString &uin)
{
    StoreResult<AudioRow> row = m_store.db(database).audioByUin(uin);
    // Only the row's Cover is returned, with the look-up's status.
    return {row.value.Cover, row.status};
}

StoreResult<QByteArray> CollectionMedia::picture(const QString &database, const QString &uin)
{
    return m_store.db(database).imageCover(uin);
}

QString CollectionMedia::filmFile(const QString &database, const QString &filmUin) const
{
    return filmFilePath(database, filmUin);
}
