/*
 * Describes the collection tables as static column lists that tie each column name to a row field
 * and flags, and builds SQL from them. createSql drops and recreates the seven tables inside one
 * BEGIN/COMMIT. selectSql and insertSql turn a table name and a list of column names into a query
 * or insert with positional parameters. Only PrimaryKey and NotNull reach the CREATE statements;
 * the other flags are carried for the readers of the tables.
 */
#include "store/collectionschema.h"

namespace CollectionSchema {

// Each table<Row>() builds its description once, as a function-local static on first call, and
// returns that same object on every later call.
template <> const Table<ProductRow> &table<ProductRow>()
{
    using R = ProductRow;
    static const Table<R> t{"product",
                            {{"Uin", &R::Uin, PrimaryKey | NotNull},
                             {"Name", &R::Name, NotNull},
                             {"Series", &R::Series},
                             {"BColor", &R::BColor},
                             {"SColor", &R::SColor},
                             {"Cover", &R::Cover},
                             {"Info", &R::Info}}};
    return t;
}

template <> const Table<FilmRow> &table<FilmRow>()
{
    using R = FilmRow;
    static const Table<R> t{"films",
                            {{"Uin", &R::Uin, PrimaryKey | NotNull},
                             {"Title", &R::Title, NotNull},
                             {"Description", &R::Description},
                             {"Copyright", &R::Copyright},
                             {"Techinfo", &R::Techinfo},
                             {"Cover", &R::Cover},
                             {"dtime", &R::dtime},
                             {"KeyWords", &R::KeyWords, NotRead},
                             {"CCTitle", &R::CCTitle}}};
    return t;
}

template <> const Table<VideoRow> &table<VideoRow>()
{
    using R = VideoRow;
    static const Table<R> t{"video",
                            {{"Uin", &R::Uin, PrimaryKey | NotNull},
                             {"FilmUIN", &R::FilmUIN},
                             {"Title", &R::Title},
                             {"TimeIn", &R::TimeIn},
                             {"TimeOut", &R::TimeOut},
                             {"Dtime", &R::Dtime},
                             {"Cover", &R::Cover},
                             {"CCTitle", &R::CCTitle}}};
    return t;
}

template <> const Table<AudioRow> &table<AudioRow>()
{
    using R = AudioRow;
    static const Table<R> t{"audio",
                            {{"Uin", &R::Uin, PrimaryKey | NotNull},
                             {"Title", &R::Title},
                             {"TimeIn", &R::TimeIn},
                             {"TimeOut", &R::TimeOut},
                             {"Dtime", &R::Dtime},
                             {"Cover", &R::Cover},
                             {"Sound", &R::Sound, NotRead},
                             {"CCTitle", &R::CCTitle}}};
    return t;
}

template <> const Table<ImageRow> &table<ImageRow>()
{
    using R = ImageRow;
    static const Table<R> t{
        "images", {{"Uin", &R::Uin, PrimaryKey | NotNull}, {"Title", &R::Title}, {"Cover", &R::Cover}}};
    return t;
}

template <> const Table<TextRow> &table<TextRow>()
{
    using R = TextRow;
    static const Table<R> t{"texts",
                            {{"Uin", &R::Uin, PrimaryKey | NotNull},
                             {"TextDescription", &R::TextDescription},
                             {"TextSource", &R::TextSource},
                             {"BGColor", &R::BGColor}}};
    return t;
}

template <> const Table<QuizRow> &table<QuizRow>()
{
    using R = QuizRow;
    static const Table<R> t{"quiz",
                            {{"Uin", &R::Uin, PrimaryKey | NotNull},
                             {"Question", &R::Question, NotNull},
                             {"Answers", &R::Answers},
                             {"GoodAnswer", &R::GoodAnswer},
                             {"Answers_Type", &R::Answers_Type}}};
    return t;
}

template <> const Table<AudioMedia> &table<AudioMedia>()
{
    using R = AudioMedia;
    // AudioMedia names the audio table a second time with just two columns; createSql leaves it
    // out, so no second audio table is ever created.
    static const Table<R> t{"audio", {{"Sound", &R::Sound, Required}, {"Cover", &R::Cover}}};
    return t;
}

namespace {

template <typename Row> void appendTable(QByteArray &sql)
{
    static const char *const types[] = {" TEXT", " BLOB", " INTEGER"};
    const Table<Row> &t = table<Row>();
    // Recreating a table drops it first, so any rows it held are lost.
    sql += QByteArray("DROP TABLE IF EXISTS ") + t.name + ";";
    sql += QByteArray("CREATE TABLE ") + t.name + " (";
    bool first = true;
    for (const Column<Row> &c : t.columns) {
        if (!first)
            sql += ", ";
        first = false;
        sql += c.name;
        // The index of the column's field picks the type name: 0 gives TEXT, 1 gives BLOB, 2 gives
        // INTEGER, matching the QString, QByteArray and optional integer fields of the rows.
        sql += types[c.field.index()];
        if (c.flags & PrimaryKey)
            sql += " PRIMARY KEY";
        if (c.flags & NotNull)
            sql += " NOT NULL";
    }
    sql += ");";
}

} // namespace

// The statements are joined only by semicolons, for example "BEGIN;DROP TABLE IF EXISTS
// product;CREATE TABLE product (Uin TEXT PRIMARY KEY NOT NULL, Name TEXT NOT NULL, Series TEXT,
// ...);...COMMIT;".
QByteArray createSql()
{
    QByteArray sql("BEGIN;");
    appendTable<ProductRow>(sql);
    appendTable<FilmRow>(sql);
    appendTable<VideoRow>(sql);
    appendTable<AudioRow>(sql);
    appendTable<ImageRow>(sql);
    appendTable<TextRow>(sql);
    appendTable<QuizRow>(sql);
    sql += "COMMIT;";
    return sql;
}

namespace detail {

// For example, ("images", {"Uin", "Title"}, Select::ByUin) gives "SELECT Uin, Title FROM images
// WHERE Uin = ?1 LIMIT 1"; any other Select value than First or ByUin adds no clause and selects
// every row.
QByteArray selectSql(const char *table, const std::vector<const char *> &columns, Select select)
{
    QByteArray sql("SELECT ");
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            sql += ", ";
        sql += columns[i];
    }
    sql += QByteArray(" FROM ") + table;
    if (select == Select::First)
        sql += " LIMIT 1";
    else if (select == Select::ByUin)
        sql += " WHERE Uin = ?1 LIMIT 1";
    return sql;
}

// For example, ("texts", {"Uin", "BGColor"}) gives "INSERT INTO texts (Uin, BGColor) VALUES (?1,
// ?2)".
QByteArray insertSql(const char *table, const std::vector<const char *> &columns)
{
    QByteArray names;
    QByteArray values;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) {
            names += ", ";
            values += ", ";
        }
        names += columns[i];
        // Placeholders are numbered from 1 in column order, so values are bound in the same order
        // as the names.
        values += "?" + QByteArray::number(int(i + 1));
    }
    return QByteArray("INSERT INTO ") + table + " (" + names + ") VALUES (" + values + ")";
}

} // namespace detail

} // namespace CollectionSchema
