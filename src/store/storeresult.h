#pragma once

#include <QString>

#include <utility>

// Why a read of a collection file failed; callers compare these, the message names the file.
enum class StoreError {
    None,
    NoDatabase,    // no collection path was given
    FileMissing,   // no file at the path
    NotADatabase,  // the file is not an SQLite database, or it is damaged
    MissingTable,  // a table the reader needs is absent
    MissingColumn, // a column the reader needs is absent
    NoProductRow,  // the product table is empty
    UinNotFound,   // no row has the Uin looked up
    QueryFailed,   // any other SQLite failure
    CannotWrite,   // the file could not be created or written
    Cancelled,     // the caller's hook asked a loader to stop
    Locked,        // another program holds the file locked
    Changed,       // the file was replaced or rewritten while it was being read
};

struct StoreStatus
{
    StoreError error = StoreError::None;
    QString message; // one diagnostic line, empty on success

    bool ok() const { return error == StoreError::None; }
    static StoreStatus failure(StoreError e, const QString &text) { return {e, text}; }
};

// A value together with the reason it may be incomplete; value is default-made on failure.
template <typename T> struct StoreResult
{
    T value{};
    StoreStatus status;

    bool ok() const { return status.ok(); }
};
