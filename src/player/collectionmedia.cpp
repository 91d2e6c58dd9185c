#include "player/collectionmedia.h"

#include "store/collectionstore.h"
#include "store/libraryitem.h"
#include "store/soundstream.h"

CollectionMedia::CollectionMedia(CollectionStore &store)
    : m_store(store)
{
}

StoreResult<std::unique_ptr<QIODevice>> CollectionMedia::sound(const QString &database, const QString &uin)
{
    use(database);
    StoreResult<std::unique_ptr<SoundStream>> opened = SoundStream::open(database, uin);
    StoreResult<std::unique_ptr<QIODevice>> result;
    result.status = opened.status;
    result.value = std::move(opened.value);
    return result;
}

StoreResult<QByteArray> CollectionMedia::soundCover(const QString &database, const QString &uin)
{
    use(database);
    StoreResult<AudioRow> row = m_store.db(database).audioByUin(uin);
    return {row.value.Cover, row.status};
}

StoreResult<QByteArray> CollectionMedia::picture(const QString &database, const QString &uin)
{
    use(database);
    return m_store.db(database).imageCover(uin);
}

QString CollectionMedia::filmFile(const QString &database, const QString &filmUin) const
{
    return filmFilePath(database, filmUin);
}

void CollectionMedia::use(const QString &database)
{
    m_store.initDB(database);
}
