#pragma once

#include <QString>
#include <QVector>

#include <memory>

#include "store/collectionrows.h"
#include "store/storeresult.h"

struct sqlite3;
class SqliteStatement;

// The current collection database. initDB chooses it; the connection opens read-only on the
// first query and every query runs on a statement prepared once and kept for reuse.
// Listing queries read all rows before returning, so no statement is left open while the
// caller processes events (a handler may well call initDB for another collection meanwhile).
// Failures come back as a StoreStatus with a reason and one line naming the file; a damaged
// or incomplete database never crashes a reader.
class NewDB_ORM
{
public:
    NewDB_ORM();
    ~NewDB_ORM();
    NewDB_ORM(const NewDB_ORM &) = delete;
    NewDB_ORM &operator=(const NewDB_ORM &) = delete;

    // Makes the database at path current ("\\" becomes "/"); an empty path changes nothing.
    // The previous connection and its statements are released at once.
    void initDB(const QString &path);
    // Path of the current database with "/" separators, empty before the first initDB.
    QString path() const { return m_path; }

    // Creates or empties a collection file: drops the seven tables and creates them anew.
    // The file then becomes the current database.
    StoreStatus createCollectionDb(const QString &path);

    // The first product row; NoProductRow when the table is empty.
    StoreResult<ProductRow> product();

    // All rows in table order. Audio rows come without Sound, films without KeyWords.
    StoreResult<QVector<FilmRow>> films();
    StoreResult<QVector<VideoRow>> videos();
    StoreResult<QVector<AudioRow>> audios();
    StoreResult<QVector<ImageRow>> images();
    StoreResult<QVector<TextRow>> texts();
    StoreResult<QVector<QuizRow>> quizzes();

    // The row with the given Uin; UinNotFound when there is none.
    StoreResult<VideoRow> videoByUin(const QString &uin);
    StoreResult<AudioRow> audioByUin(const QString &uin);
    StoreResult<ImageRow> imageByUin(const QString &uin);
    StoreResult<QuizRow> quizByUin(const QString &uin);
    StoreResult<AudioMedia> audioMedia(const QString &uin);
    StoreResult<QByteArray> imageCover(const QString &uin);

    enum Query : int;

private:
    StoreStatus open();
    void close();
    StoreResult<SqliteStatement *> statement(Query query);
    template <typename Row> StoreResult<QVector<Row>> listRows(Query query);
    template <typename Row> StoreResult<Row> rowByUin(Query query, const QString &uin);

    QString m_path;
    sqlite3 *m_db = nullptr;
    StoreStatus m_openStatus;
    QVector<SqliteStatement *> m_statements; // indexed by Query, made on first use
};
