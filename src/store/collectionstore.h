#pragma once

#include <QString>

#include <map>
#include <memory>

#include "store/newdb_orm.h"

// The collections the program reads, side by side: one read-only connection per collection
// file, opened on first use and kept while the program runs, its statements prepared once.
//
// Every read that concerns a particular item names that item's collection, by the database path
// the item carries in role 99 (ProductUrl) or the path ProdDict gives for its collection UIN:
//
//     store.db(item->data(Role::ProductUrl).toString()).audioMedia(uin)
//     store.db(context.ProdDict.value(productUin).second).quizByUin(uin)
//
// so no read lands in another collection's database. A path that names no readable collection
// (empty, gone, damaged) gives a connection whose reads fail with a StoreStatus; callers present
// such an item as nothing, as they do a missing row. Which collection the library has open is
// the browser's to say (CollectionBrowser::openCollection), not the store's.
//
// For the GUI thread only. Code on another thread opens a NewDB_ORM of its own.
class CollectionStore
{
public:
    CollectionStore();
    ~CollectionStore();
    CollectionStore(const CollectionStore &) = delete;
    CollectionStore &operator=(const CollectionStore &) = delete;

    // The connection of the collection file at path, one per collectionKey; the reference stays
    // valid while the store lives.
    NewDB_ORM &db(const QString &path);

    // Creates or empties a collection file (drops the seven tables and creates them anew); a
    // connection already open on it reads the empty tables.
    StoreStatus createCollectionDb(const QString &path);

    // Where the connections tell that a file vanished or was replaced; standard error by default.
    void setDiagnostic(NewDB_ORM::Diagnostic diagnostic);

private:
    std::map<QString, std::unique_ptr<NewDB_ORM>> m_connections;
    NewDB_ORM::Diagnostic m_diagnostic;
};
