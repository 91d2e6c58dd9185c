#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "store/storeresult.h"

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement: bind by position (1-based), step, read columns (0-based).
// Every query of the store goes through here, so no SQL is ever built from data.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Prepares sql on db; the status tells a missing table or column apart from other faults.
    StoreStatus prepare(sqlite3 *db, const char *sql, const QString &fileName);
    bool isPrepared() const { return m_stmt != nullptr; }
    void finalize();

    // Makes the statement ready for another run with new parameters.
    void reset();
    void bindText(int pos, const QString &text);     // a null text binds NULL
    void bindBlob(int pos, const QByteArray &bytes); // a null array binds NULL
    void bindInt(int pos, const std::optional<qint64> &value);

    enum class Step { Row, Done, Error };
    Step step();
    StoreStatus lastError() const;

    QString text(int col) const;
    QByteArray blob(int col) const;
    std::optional<qint64> integer(int col) const;

    // Maps an SQLite result of db to a store error with a message naming the file.
    static StoreStatus statusFrom(sqlite3 *db, int code, const QString &fileName);

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_fileName;
};
