#include "store/collectionstore.h"

namespace {

QString slashed(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace

CollectionStore::CollectionStore() = default;

CollectionStore::~CollectionStore() = default;

NewDB_ORM &CollectionStore::db(const QString &path)
{
    const QString key = slashed(path);
    std::unique_ptr<NewDB_ORM> &connection = m_connections[key];
    if (!connection) {
        connection = std::make_unique<NewDB_ORM>(key);
        if (m_diagnostic)
            connection->setDiagnostic(m_diagnostic);
    }
    return *connection;
}

void CollectionStore::initDB(const QString &path)
{
    if (path.isEmpty())
        return;
    m_current = slashed(path);
}

StoreStatus CollectionStore::createCollectionDb(const QString &path)
{
    const StoreStatus status = NewDB_ORM::createCollectionDb(path);
    if (status.ok())
        initDB(path);
    return status;
}

void CollectionStore::setDiagnostic(NewDB_ORM::Diagnostic diagnostic)
{
    m_diagnostic = std::move(diagnostic);
    for (const auto &entry : m_connections)
        entry.second->setDiagnostic(m_diagnostic);
}
