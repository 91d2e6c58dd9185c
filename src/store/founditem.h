#pragma once

#include <variant>

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "store/collectionrows.h"
#include "store/storeresult.h"

class CollectionStore;

// Collection UIN -> (name, database path) of the installed collections, as ProdDict holds them.
using InstalledCollections = QMap<QString, QPair<QString, QString>>;

// An item that a scenario names by its collection's UIN, its kind and its own UIN, looked up
// among the collections installed here: the row to rebuild it from, or why there is none.
struct FoundItem
{
    enum class Problem {
        None,
        NotInstalled,    // no collection of that UIN is installed
        NotInCollection, // the collection holds no such row, or cannot be read
        KindNotKept,     // a kind whose rows a scenario does not rebuild
    };
    Problem problem = Problem::None;
    QString productUrl; // the collection's database, when it is installed
    StoreStatus status; // why the row could not be read
    std::variant<std::monostate, VideoRow, AudioRow, ImageRow, TextRow, QuizRow> row;
    bool filmMissing = false; // a video fragment whose film file is not there

    bool ok() const { return problem == Problem::None; }
};

// Kinds 1 to 5 (video and audio fragments, images, titles, questions) are looked up in their
// tables; any other kind has no row a slot is rebuilt from.
FoundItem findItem(CollectionStore &store, const InstalledCollections &installed,
                   const QString &collectionUin, int kind, const QString &itemUin);

// The collections at paths, found as start-up finds them: one entry per product UIN, a later
// database of the same UIN replacing an earlier one; paths that name no readable collection are
// passed over.
InstalledCollections findInstalled(CollectionStore &store, const QStringList &paths);
