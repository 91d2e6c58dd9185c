/*
 * Resolves scenario references against installed collections. findInstalled reads each file's
 * product row through the store to map product UIN to name and path. findItem looks up the
 * collection in that map, opens its connection and reads the row for the kind. Failures are
 * recorded in FoundItem rather than returned as errors.
 */
#include "store/founditem.h"

#include <QFileInfo>

#include "store/collectionstore.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"

namespace {

// Every failed read, whether the row is absent or the file is unreadable, becomes NotInCollection
// and keeps its status.
template <typename Row> void take(FoundItem &found, const StoreResult<Row> &result)
{
    if (result.ok()) {
        found.row = result.value;
        return;
    }
    found.problem = FoundItem::Problem::NotInCollection;
    found.status = result.status;
}

} // namespace

FoundItem findItem(CollectionStore &store, const InstalledCollections &installed,
                   const QString &collectionUin, int kind, const QString &itemUin)
{
    FoundItem found;
    const auto collection = installed.constFind(collectionUin);
    if (collection == installed.constEnd()) {
        found.problem = FoundItem::Problem::NotInstalled;
        return found;
    }
    found.productUrl = collection.value().second;
    NewDB_ORM &db = store.db(found.productUrl);
    switch (kind) {
    case Kind::VideoFragment: {
        const StoreResult<VideoRow> video = db.videoByUin(itemUin);
        take(found, video);
        // The film file is checked only for a row that was read. A missing film leaves problem at
        // None and sets filmMissing alone.
        if (video.ok())
            found.filmMissing = !QFileInfo(filmFilePath(found.productUrl, video.value.FilmUIN)).isFile();
        break;
    }
    case Kind::AudioFragment:
        take(found, db.audioByUin(itemUin));
        break;
    case Kind::Image:
        take(found, db.imageByUin(itemUin));
        break;
    case Kind::Title:
        take(found, db.textByUin(itemUin));
        break;
    case Kind::Question:
        take(found, db.quizByUin(itemUin));
        break;
    default:
        found.problem = FoundItem::Problem::KindNotKept;
        break;
    }
    return found;
}

InstalledCollections findInstalled(CollectionStore &store, const QStringList &paths)
{
    InstalledCollections installed;
    for (const QString &path : paths) {
        // Empty or absent paths are skipped before store.db, so no connection is kept for them.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        NewDB_ORM &db = store.db(path);
        const StoreResult<ProductRow> product = db.product();
        if (product.ok())
            installed.insert(product.value.Uin, qMakePair(product.value.Name, db.path()));
    }
    return installed;
}
