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
// so no read lands in another collection's database, whichever was chosen last. A path that
// names no readable collection (empty, gone, damaged) gives a connection whose reads fail with a
// StoreStatus; callers present such an item as nothing, as they do a missing row.
//
// initDB chooses "the current collection" for the code that asks for it rather than for an
// item's own; current() reads it. Choosing never closes a connection.
//
// For the GUI thread only. Code on another thread opens a NewDB_ORM of its own.
class CollectionStore
{
public:
    CollectionStore();
    ~CollectionStore();
    CollectionStore(const CollectionStore &) = delete;
    CollectionStore &operator=(const CollectionStore &) = delete;

    // The connection of the collection file at path ("\\" made "/"); the reference stays valid
    // while the store lives.
    NewDB_ORM &db(const QString &path);

    // Makes the collection at path current; an empty path changes nothing.
    void initDB(const QString &path);
    // Path of the current collection with "/" separators, empty before the first initDB.
    QString currentPath() const { return m_current; }
    NewDB_ORM &current() { return db(m_current); }

    // Creates or empties a collection file (drops the seven tables and creates them anew) and
    // makes it current.
    StoreStatus createCollectionDb(const QString &path);

    // Where the connections tell that a file vanished or was replaced; standard error by default.
    void setDiagnostic(NewDB_ORM::Diagnostic diagnostic);

private:
    std::map<QString, std::unique_ptr<NewDB_ORM>> m_connections;
    QString m_current;
    NewDB_ORM::Diagnostic m_diagnostic;
};
