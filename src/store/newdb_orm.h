#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

#include "store/collectionrows.h"
#include "store/filestamp.h"
#include "store/storeresult.h"

struct sqlite3;
class SqliteStatement;

// One collection file, read through one connection of its own. The connection opens read-only
// on the first query and stays open; every query runs on a statement prepared once and kept.
// A connection belongs to the thread that uses it: the GUI thread reaches its connections
// through CollectionStore, a reader on another thread makes its own.
//
// Collection files come from elsewhere, so the file is opened defensively: read-only, views and
// triggers off, its schema not trusted (no function named in the file runs), no memory mapping
// (a file cut short under a mapping would end the process).
//
// The file may vanish or change under the program (a USB stick pulled out, a collection
// reinstalled). Every query first compares the file with the one the connection opened: a file
// that is gone fails the read with FileMissing, a replaced or truncated one is opened anew and
// read as it is now. Either is told once through the diagnostic sink, one line naming the file.
//
// Each table's columns are asked once per connection: a column the file lacks reads as NULL,
// and only a required one it lacks (a key, a NOT NULL column, the sound to play) fails the read
// with MissingColumn, naming the table and the column.
//
// Failures come back as a StoreStatus with a reason and one line naming the file; a damaged,
// hostile or incomplete database never crashes a reader.
class NewDB_ORM
{
public:
    // path "\\" becomes "/"; an empty path answers every read with NoDatabase.
    explicit NewDB_ORM(const QString &path = QString());
    ~NewDB_ORM();
    NewDB_ORM(const NewDB_ORM &) = delete;
    NewDB_ORM &operator=(const NewDB_ORM &) = delete;

    // Path of the database with "/" separators.
    QString path() const { return m_path; }

    // Where the one-line notices of a vanished or replaced file go; standard error by default.
    using Diagnostic = std::function<void(const QString &line)>;
    void setDiagnostic(Diagnostic diagnostic);

    // Creates or empties a collection file: drops the seven tables and creates them anew.
    static StoreStatus createCollectionDb(const QString &path);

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
    StoreResult<TextRow> textByUin(const QString &uin);
    StoreResult<AudioMedia> audioMedia(const QString &uin);
    StoreResult<QByteArray> imageCover(const QString &uin);

    enum Query : int;

private:
    StoreStatus open();
    StoreStatus checkFile();
    void close();
    void notice(const QString &line) const;
    StoreResult<SqliteStatement *> statement(Query query);
    // The lower-case names of the columns the table has; MissingTable when it has none.
    StoreResult<QSet<QByteArray>> columnsOf(const char *table);
    template <typename Row> StoreResult<QVector<Row>> listRows(Query query);
    template <typename Row> StoreResult<Row> rowByUin(Query query, const QString &uin);

    QString m_path;
    sqlite3 *m_db = nullptr;
    FileStamp m_opened; // the file the connection reads; exists is false while none was seen
    Diagnostic m_diagnostic;
    QVector<SqliteStatement *> m_statements;       // indexed by Query, made on first use
    QHash<QByteArray, QSet<QByteArray>> m_columns; // by table, asked on first use
};
