#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "store/collectionrows.h"
#include "store/storeresult.h"

class CollectionStore;
class SoundStream;

// What the player reads from a collection: the sound and cover of an audio fragment, the
// picture of an image, the film file of a fragment or film. Every read names the database it
// comes from (the item's own), so the player never depends on which collection was read last.
class CollectionMedia
{
public:
    explicit CollectionMedia(CollectionStore &store);

    // The sound of an audio fragment, opened to be read from its blob as it plays; none when the
    // row has none. Opened anew each time, so a collection that changed is read as it is now.
    StoreResult<std::shared_ptr<SoundStream>> sound(const QString &database, const QString &uin);
    StoreResult<QByteArray> soundCover(const QString &database, const QString &uin);
    StoreResult<QByteArray> picture(const QString &database, const QString &uin);
    // The film's file beside the database ("video/<uin>.mp4"); empty when the UIN could name a
    // file elsewhere or either part is missing.
    QString filmFile(const QString &database, const QString &filmUin) const;

private:
    CollectionStore &m_store;
};
