#include "player/collectionmedia.h"

#include "store/libraryitem.h"
#include "store/newdb_orm.h"
#include "store/soundstream.h"

CollectionMedia::CollectionMedia(NewDB_ORM &db)
    : m_db(db)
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
    StoreResult<AudioRow> row = m_db.audioByUin(uin);
    return {row.value.Cover, row.status};
}

StoreResult<QByteArray> CollectionMedia::picture(const QString &database, const QString &uin)
{
    use(database);
    return m_db.imageCover(uin);
}

QString CollectionMedia::filmFile(const QString &database, const QString &filmUin) const
{
    if (filmUin.contains(QLatin1Char('/')) || filmUin.contains(QLatin1Char('\\')) ||
        filmUin.contains(QStringLiteral("..")))
        return QString();
    return filmFilePath(database, filmUin);
}

void CollectionMedia::use(const QString &database)
{
    // Choosing the same database again would only drop its prepared statements.
    QString path = database;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && path != m_db.path())
        m_db.initDB(path);
}
