#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "store/collectionrows.h"
#include "store/storeresult.h"

class CollectionStore;
class QIODevice;

// What the player reads from a collection: the sound and cover of an audio fragment, the
// picture of an image, the film file of a fragment or film. Every read names the database it
// comes from (the item's own), so the player never depends on which collection was read last.
class CollectionMedia
{
public:
    explicit CollectionMedia(CollectionStore &store);

    // The sound of an audio fragment, read from the database as it plays (nothing is copied out
    // first); no stream when the row has none.
    StoreResult<std::unique_ptr<QIODevice>> sound(const QString &database, const QString &uin);
    StoreResult<QByteArray> soundCover(const QString &database, const QString &uin);
    StoreResult<QByteArray> picture(const QString &database, const QString &uin);
    // The film's file beside the database ("video/<uin>.mp4"); empty when the UIN could name a
    // file elsewhere or either part is missing.
    QString filmFile(const QString &database, const QString &filmUin) const;
    // Makes the collection the one whose "О пособии" the window shows.
    void use(const QString &database);

private:
    CollectionStore &m_store;
};
