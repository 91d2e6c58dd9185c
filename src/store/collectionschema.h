#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

#include "store/collectionrows.h"
#include "store/sqlitestatement.h"

// The tables of a collection file, described once. createCollectionDb makes the tables from
// here, CollectionWriter inserts through it, and NewDB_ORM builds its queries and reads its rows
// with it, so a column is named, typed and placed in one line only.
//
// A column's SQL type follows its field: QString is TEXT, QByteArray BLOB, optional<qint64>
// INTEGER. Columns are read by position in the order listed, skipping those marked NotRead.
//
// Publishers' files are not all alike: a column a file lacks reads as NULL, as if every row held
// NULL there, so one unused column missing hides nothing. Only a required column (the key, a
// column the format declares NOT NULL, or one marked Required) fails the read, by its name.
namespace CollectionSchema {

enum ColumnFlag : unsigned {
    PrimaryKey = 1,
    NotNull = 2,
    // Made and written, never read with the row: the program has no use for films.KeyWords, so
    // a file without it must still list its films; audio.Sound is read only to play a fragment.
    NotRead = 4,
    // Not declared NOT NULL, yet the read is pointless without it: the sound of a fragment to play.
    Required = 8,
};

template <typename Row>
using Field = std::variant<QString Row::*, QByteArray Row::*, std::optional<qint64> Row::*>;

template <typename Row> struct Column
{
    const char *name;
    Field<Row> field;
    unsigned flags = 0;
};

template <typename Row> struct Table
{
    const char *name;
    std::vector<Column<Row>> columns;
};

// One table per row type. AudioMedia is not a table of its own but the columns of audio that
// playing a fragment reads.
template <typename Row> const Table<Row> &table();
template <> const Table<ProductRow> &table<ProductRow>();
template <> const Table<FilmRow> &table<FilmRow>();
template <> const Table<VideoRow> &table<VideoRow>();
template <> const Table<AudioRow> &table<AudioRow>();
template <> const Table<ImageRow> &table<ImageRow>();
template <> const Table<TextRow> &table<TextRow>();
template <> const Table<QuizRow> &table<QuizRow>();
template <> const Table<AudioMedia> &table<AudioMedia>();

// Drops the seven tables and creates them anew, in one transaction.
QByteArray createSql();

// The names of the columns a table of a file has, in lower case: SQLite matches names without
// regard to ASCII case, so a file's "DTime" is our "Dtime".
using ColumnNames = QSet<QByteArray>;

template <typename Row> bool isRequired(const Column<Row> &c)
{
    return c.flags & (PrimaryKey | NotNull | Required);
}

enum class Select { All, First, ByUin };
// "SELECT <read columns> FROM <table>", with "LIMIT 1" for First and "WHERE Uin = ?1 LIMIT 1"
// for ByUin, for a table that has the columns present: a read column it lacks is selected as
// NULL, so the row keeps its shape. When it lacks a required one, the result is empty and
// *missing names that column. Identifiers are left unquoted: SQLite reads an unknown
// double-quoted name as a string, where an unquoted one fails the prepare with its name.
template <typename Row>
QByteArray selectSql(Select select, const ColumnNames &present, QByteArray *missing = nullptr);
// "INSERT INTO <table> (<every column>) VALUES (?1, ...)".
template <typename Row> QByteArray insertSql();

namespace detail {
QByteArray selectSql(const char *table, const std::vector<const char *> &columns, Select select);
QByteArray insertSql(const char *table, const std::vector<const char *> &columns);

inline void read(const SqliteStatement &s, int col, QString &value)
{
    value = s.text(col);
}
inline void read(const SqliteStatement &s, int col, QByteArray &value)
{
    value = s.blob(col);
}
inline void read(const SqliteStatement &s, int col, std::optional<qint64> &value)
{
    value = s.integer(col);
}
inline void bind(SqliteStatement &s, int pos, const QString &value)
{
    s.bindText(pos, value);
}
inline void bind(SqliteStatement &s, int pos, const QByteArray &value)
{
    s.bindBlob(pos, value);
}
inline void bind(SqliteStatement &s, int pos, const std::optional<qint64> &value)
{
    s.bindInt(pos, value);
}
} // namespace detail

template <typename Row> QByteArray selectSql(Select select, const ColumnNames &present, QByteArray *missing)
{
    std::vector<const char *> names;
    for (const Column<Row> &c : table<Row>().columns) {
        if (c.flags & NotRead)
            continue;
        if (present.contains(QByteArray(c.name).toLower())) {
            names.push_back(c.name);
        } else if (isRequired(c)) {
            if (missing)
                *missing = c.name;
            return QByteArray();
        } else {
            names.push_back("NULL");
        }
    }
    // Looking a row up by its key needs the key, read or not.
    if (select == Select::ByUin && !present.contains("uin")) {
        if (missing)
            *missing = "Uin";
        return QByteArray();
    }
    return detail::selectSql(table<Row>().name, names, select);
}

template <typename Row> QByteArray insertSql()
{
    std::vector<const char *> names;
    for (const Column<Row> &c : table<Row>().columns)
        names.push_back(c.name);
    return detail::insertSql(table<Row>().name, names);
}

// The current result row of a statement prepared from selectSql<Row>; unread fields stay null.
template <typename Row> Row readRow(const SqliteStatement &s)
{
    Row row{};
    int col = 0;
    for (const Column<Row> &c : table<Row>().columns) {
        if (c.flags & NotRead)
            continue;
        std::visit([&](auto member) { detail::read(s, col, row.*member); }, c.field);
        ++col;
    }
    return row;
}

// Binds every field of row to a statement prepared from insertSql<Row>.
template <typename Row> void bindRow(SqliteStatement &s, const Row &row)
{
    int pos = 1;
    for (const Column<Row> &c : table<Row>().columns)
        std::visit([&](auto member) { detail::bind(s, pos++, row.*member); }, c.field);
}

} // namespace CollectionSchema
