/*
 * Keeps one NewDB_ORM per collectionKey of a path, opened on the first db() call for that key, and
 * passes the diagnostic to every connection, whether it is already open or opened later.
 */
#include "store/collectionstore.h"

#include "store/collectionkey.h"

CollectionStore::CollectionStore() = default;

CollectionStore::~CollectionStore() = default;

NewDB_ORM &CollectionStore::db(const QString &path)
{
    const QString key = collectionKey(path);
    // For a new key, operator[] inserts a null pointer, and the null test opens the connection.
    // The map owns it, so the reference outlives the call.
    std::unique_ptr<NewDB_ORM> &connection = m_connections[key];
    if (!connection) {
        connection = std::make_unique<NewDB_ORM>(key);
        if (m_diagnostic)
            connection->setDiagnostic(m_diagnostic);
    }
    return *connection;
}

StoreStatus CollectionStore::createCollectionDb(const QString &path)
{
    return NewDB_ORM::createCollectionDb(path);
}

void CollectionStore::setDiagnostic(NewDB_ORM::Diagnostic diagnostic)
{
    m_diagnostic = std::move(diagnostic);
    for (const auto &entry : m_connections)
        entry.second->setDiagnostic(m_diagnostic);
}
