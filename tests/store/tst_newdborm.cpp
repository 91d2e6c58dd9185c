/*
 * Tests the collection-file reader NewDB_ORM together with CollectionWriter, CollectionStore and
 * collectionKey. It covers what each table read returns, how NULLs, row order and Uin look-ups
 * come back, and which StoreError each kind of damaged, reduced or replaced file produces. Helpers
 * in the anonymous namespace build fixture collections and run raw SQL that the writer will not
 * produce. They also let one loop read every table through readTable into a TableRead. init gives
 * each test function and each data row a fresh file name in one temporary directory.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "collectionfixture.h"
#include "store/collectionkey.h"
#include "store/collectionschema.h"
#include "store/collectionstore.h"
#include "store/collectionwriter.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"
#include "store/newdb_orm.h"
#include "store/rowloaders.h"
#include "testmain.h"

Q_DECLARE_METATYPE(StoreError)

namespace {

// Runs raw SQL on a file, for fixtures our writer must not be able to make.
bool exec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // sqlite3_exec runs every semicolon-separated statement of sql in turn and stops at the first
    // one that fails, so a fixture can drop, create and insert in one call; the && skips it when
    // opening failed.
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Reached whether or not opening succeeded: sqlite3_open may hand back a handle even on
    // failure, and closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

// A product row with only Uin, Name and a fixed Series; every other field keeps its default.
ProductRow product(const QString &uin, const QString &name)
{
    ProductRow p;
    p.Uin = uin;
    p.Name = name;
    p.Series = QStringLiteral("Окружающий мир");
    return p;
}

// One product and one text whose Uin is "t-" plus the product's, so reads of two such files can be
// told apart: product "A" gives text "t-A".
FixtureCollection oneProduct(const QString &uin)
{
    FixtureCollection c;
    c.product = product(uin, QStringLiteral("Пособие ") + uin);
    c.texts = {{QStringLiteral("t-") + uin, QStringLiteral("Титр ") + uin, {}, {}}};
    return c;
}

// One row in each table, no column of it NULL, every Uin "x1".
FixtureCollection everyColumnFilled()
{
    // One small picture fills every cover column, so no blob column is NULL.
    const QByteArray cover = picture(4, 4);
    FixtureCollection c;
    c.product = {QStringLiteral("x1"),
                 QStringLiteral("Имя"),
                 QStringLiteral("Серия"),
                 QStringLiteral("#111111"),
                 QStringLiteral("#222222"),
                 cover,
                 QStringLiteral("<p>О пособии</p>")};
    c.films = {{QStringLiteral("x1"), QStringLiteral("Фильм"), QStringLiteral("о"), QStringLiteral("(c)"),
                QStringLiteral("ti"), cover, QStringLiteral("0:00:02"), QStringLiteral("слова"),
                QStringLiteral("cc")}};
    c.videos = {{QStringLiteral("x1"), QStringLiteral("x1"), QStringLiteral("Фрагмент"),
                 QStringLiteral("0:00:00"), QStringLiteral("0:00:01"), QStringLiteral("0:00:01"), cover,
                 QStringLiteral("cc")}};
    c.audios = {{QStringLiteral("x1"), QStringLiteral("Звук"), QStringLiteral("0:00:00"),
                 QStringLiteral("0:00:01"), QStringLiteral("0:00:01"), cover, QByteArray("ID3"),
                 QStringLiteral("cc")}};
    c.images = {{QStringLiteral("x1"), QStringLiteral("Картина"), cover}};
    c.texts = {{QStringLiteral("x1"), QStringLiteral("Титр"), QStringLiteral("источник"),
                QStringLiteral("#333333")}};
    c.quizzes = {{QStringLiteral("x1"), QStringLiteral("Вопрос?"), QStringLiteral("да\nнет"),
                  QStringLiteral("да"), 1}};
    return c;
}

// Overloads for the member types that fieldIsNull visits: a null QString or QByteArray and an
// empty optional count as NULL, while an empty non-null string does not.
bool isNullValue(const QString &v)
{
    return v.isNull();
}
bool isNullValue(const QByteArray &v)
{
    return v.isNull();
}
bool isNullValue(const std::optional<qint64> &v)
{
    return !v.has_value();
}

// Whether the field of row read from column is NULL.
template <typename Row> bool fieldIsNull(const Row &row, const char *column)
{
    // Finds the column descriptor by name in the row type's schema; its field holds a member
    // pointer, and visiting it reads that member of row and asks the matching isNullValue
    // overload.
    for (const auto &c : CollectionSchema::table<Row>().columns) {
        if (qstrcmp(c.name, column) == 0)
            return std::visit([&](auto member) { return isNullValue(row.*member); }, c.field);
    }
    return true; // a column the row type does not carry reads as nothing
}

// The outcome of reading one table: the list status, a by-Uin look-up status, the row count and
// two facts about the first row.
struct TableRead
{
    StoreStatus list;
    StoreStatus lookup;
    int rows = 0;
    bool droppedIsNull = false; // the field of column in the first row
    QString uin;                // of the first row
};

// Copies both statuses and the row count; droppedIsNull and uin stay false and empty when the list
// has no rows.
template <typename Row>
TableRead tableRead(const StoreResult<QVector<Row>> &list, const StoreStatus &lookup, const char *column)
{
    TableRead read;
    read.list = list.status;
    read.lookup = lookup;
    read.rows = list.value.size();
    if (!list.value.isEmpty()) {
        read.droppedIsNull = fieldIsNull(list.value.first(), column);
        read.uin = list.value.first().Uin;
    }
    return read;
}

// Reads a table by its SQL name: the full list plus one look-up of Uin "x1". The product read
// returns a single row, so it is wrapped into a vector and its own status also serves as the
// look-up status. For films, films() is called a second time to give the look-up status.
TableRead readTable(NewDB_ORM &db, const QByteArray &table, const char *column)
{
    const QString uin = QStringLiteral("x1");
    if (table == "product") {
        const StoreResult<ProductRow> p = db.product();
        StoreResult<QVector<ProductRow>> list;
        list.status = p.status;
        if (p.ok())
            list.value << p.value;
        return tableRead(list, p.status, column);
    }
    if (table == "films")
        return tableRead(db.films(), db.films().status, column);
    if (table == "video")
        return tableRead(db.videos(), db.videoByUin(uin).status, column);
    // The audio look-up is audioMedia, the read that carries the sound, so a missing Sound column
    // shows up only here.
    if (table == "audio")
        return tableRead(db.audios(), db.audioMedia(uin).status, column);
    if (table == "images")
        return tableRead(db.images(), db.imageByUin(uin).status, column);
    if (table == "texts")
        return tableRead(db.texts(), db.textByUin(uin).status, column);
    // Any other name, such as "quiz", reads the quiz table.
    return tableRead(db.quizzes(), db.quizByUin(uin).status, column);
}

} // namespace

// Each slot works on its own collection file named by init; the data-driven slots take their rows
// through QFETCH.
class TstNewDbOrm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void createEmptiesExistingFile();
    void firstProductRowCounts();
    void nullsStayRecognisable();
    void rowsInTableOrderAndByUin();
    void bindsUinAsData();
    void malformed_data();
    void malformed();
    void unusedColumnsMayBeMissing();
    void oneColumnMissing_data();
    void oneColumnMissing();
    void viewsOfTheFileDoNotRun();
    void fileChangesUnderTheReader_data();
    void fileChangesUnderTheReader();
    void storeKeepsEachCollectionApart();
    void oneKeyPerCollectionFile_data();
    void oneKeyPerCollectionFile();

private:
    QTemporaryDir m_dir;
    // Path of the current test's collection file, set anew by init.
    QString m_db;
};

void TstNewDbOrm::init()
{
    QVERIFY(m_dir.isValid());
    // The counter lives across calls, so c1.db, c2.db and onward never collide in the one
    // directory, even between rows of the same data-driven test.
    static int serial = 0;
    m_db = m_dir.filePath(QStringLiteral("c%1.db").arg(++serial));
}

void TstNewDbOrm::createEmptiesExistingFile()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    {
        CollectionWriter w;
        QVERIFY(w.open(m_db).ok());
        QVERIFY(w.insertProduct(product(QStringLiteral("P1"), QStringLiteral("Природа"))).ok());
        QVERIFY(w.insertText({QStringLiteral("t1"), QStringLiteral("Лес"), QString(), QString()}).ok());
        QVERIFY(w.insertQuiz({QStringLiteral("q1"), QStringLiteral("?"), QString(), QString(), 1}).ok());
        QVERIFY(w.commit().ok());
    }
    CollectionStore store;
    QStringList notices;
    store.setDiagnostic([&](const QString &line) { notices << line; });
    // The reference taken before the file is created again is the object checked afterwards, so
    // the checks show that an existing connection sees the emptied file.
    NewDB_ORM &db = store.db(m_db);
    QCOMPARE(db.texts().value.size(), 1);
    // The file is open for reading: creating it again through the store still empties it.
    QVERIFY(store.createCollectionDb(m_db).ok());
    // The re-created file has its tables but no rows, hence NoProductRow.
    QCOMPARE(store.db(m_db).product().status.error, StoreError::NoProductRow);
    QVERIFY(db.texts().ok());
    QCOMPARE(db.texts().value.size(), 0);
    QCOMPARE(db.quizzes().value.size(), 0);
    // Every table still exists after emptying, so each list reads without error.
    QVERIFY(db.films().ok() && db.videos().ok() && db.audios().ok() && db.images().ok());
    // Exactly one diagnostic line arrives over the whole sequence.
    QCOMPARE(notices.size(), 1);
}

void TstNewDbOrm::firstProductRowCounts()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    // Inserted first, but it sorts after "A-second" by Uin, so the checks below show that
    // product() returns the first row in table order, not by key.
    QVERIFY(w.insertProduct(product(QStringLiteral("Z-first"), QStringLiteral("Первое"))).ok());
    QVERIFY(w.insertProduct(product(QStringLiteral("A-second"), QStringLiteral("Второе"))).ok());
    QVERIFY(w.commit().ok());
    NewDB_ORM db(m_db);
    const StoreResult<ProductRow> p = db.product();
    QVERIFY2(p.ok(), qPrintable(p.status.message));
    QCOMPARE(p.value.Uin, QStringLiteral("Z-first"));
    QCOMPARE(p.value.Name, QStringLiteral("Первое"));
}

void TstNewDbOrm::nullsStayRecognisable()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    // FilmUIN and the other text fields are null QStrings while Title is the empty "", and the
    // reads below must keep the two apart.
    QVERIFY(w.insertVideo({QStringLiteral("v1"), QString(), QStringLiteral(""), QString(), QString(),
                           QString(), QByteArray(), QString()})
                .ok());
    QVERIFY(
        w.insertQuiz({QStringLiteral("q1"), QStringLiteral("?"), QString(), QString(), std::nullopt}).ok());
    QVERIFY(w.commit().ok());
    NewDB_ORM db(m_db);
    // value(0) yields a default row if the list is empty, so a failed read shows up as failing
    // checks rather than a crash.
    const VideoRow v = db.videos().value.value(0);
    QVERIFY(v.FilmUIN.isNull());
    QVERIFY(!v.Title.isNull());
    QVERIFY(v.Title.isEmpty());
    QVERIFY(v.Cover.isNull());
    QVERIFY(!db.quizzes().value.value(0).Answers_Type.has_value());
}

void TstNewDbOrm::rowsInTableOrderAndByUin()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    const QByteArray cover = picture(8, 8);
    // Not in Uin order, so the order checked below can only come from insertion order.
    const QStringList uins{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")};
    for (const QString &uin : uins) {
        // Each sound is "ID3" plus the Uin, giving "ID3a" for "a", which audioMedia must return.
        QVERIFY(w.insertAudio({uin, QStringLiteral("Звук ") + uin, QStringLiteral("0:00:00"),
                               QStringLiteral("0:00:02"), QStringLiteral("0:00:02"), cover,
                               "ID3" + uin.toUtf8(), QString()})
                    .ok());
        QVERIFY(w.insertImage({uin, uin, cover}).ok());
    }
    QVERIFY(w.insertFilm({QStringLiteral("F1"),
                          QStringLiteral("Лес"),
                          {},
                          {},
                          {},
                          {},
                          QStringLiteral("0:00:02"),
                          QStringLiteral("лес; урок"),
                          {}})
                .ok());
    QVERIFY(w.commit().ok());
    NewDB_ORM db(m_db);
    const StoreResult<QVector<AudioRow>> audios = db.audios();
    QVERIFY(audios.ok());
    QStringList order;
    for (const AudioRow &a : audios.value) {
        order << a.Uin;
        QVERIFY(a.Sound.isNull()); // the list does not carry the sound
    }
    QCOMPARE(order, uins);
    // Written, but not read back: the program never uses the key words.
    QVERIFY(db.films().value.value(0).KeyWords.isNull());
    // audioMedia returns the sound and cover that the list leaves out.
    const StoreResult<AudioMedia> media = db.audioMedia(QStringLiteral("a"));
    QVERIFY(media.ok());
    QCOMPARE(media.value.Sound, QByteArray("ID3a"));
    QCOMPARE(media.value.Cover, cover);
    QCOMPARE(db.imageCover(QStringLiteral("m")).value, cover);
    QCOMPARE(db.audioByUin(QStringLiteral("m")).value.Title, QStringLiteral("Звук m"));
    // The same prepared statement serves the next look-up.
    QCOMPARE(db.audioByUin(QStringLiteral("z")).value.Title, QStringLiteral("Звук z"));
    QCOMPARE(db.imageByUin(QStringLiteral("nope")).status.error, StoreError::UinNotFound);
    QCOMPARE(db.imageCover(QStringLiteral("nope")).status.error, StoreError::UinNotFound);
    // "a" exists only as audio and image, so a video look-up of it finds nothing.
    QCOMPARE(db.videoByUin(QStringLiteral("a")).status.error, StoreError::UinNotFound);
}

void TstNewDbOrm::bindsUinAsData()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    // A Uin made of quotes and SQL text: finding exactly that row, and nothing for a second such
    // string, shows the Uin is matched as a value and not spliced into the query.
    const QString quoted = QStringLiteral("x' OR '1'='1");
    QVERIFY(w.insertQuiz({QStringLiteral("plain"), QStringLiteral("Вопрос"), QString(), QString(), 1}).ok());
    QVERIFY(w.insertQuiz({quoted, QStringLiteral("Кавычки"), QString(), QString(), 1}).ok());
    QVERIFY(w.commit().ok());
    NewDB_ORM db(m_db);
    QCOMPARE(db.quizByUin(QStringLiteral("x' OR '1'='1")).value.Question, QStringLiteral("Кавычки"));
    QCOMPARE(db.quizByUin(QStringLiteral("' OR 1=1 --")).status.error, StoreError::UinNotFound);
}

void TstNewDbOrm::malformed_data()
{
    // Further codes: "0" writes an empty file, "-" creates nothing, an empty array keeps the fresh
    // collection as created, and any other text is run through exec.
    QTest::addColumn<QByteArray>("sql"); // run on a fresh collection; "!" = write a text file
    QTest::addColumn<StoreError>("productError");
    QTest::addColumn<StoreError>("videoError");
    QTest::newRow("not SQLite") << QByteArray("!") << StoreError::NotADatabase << StoreError::NotADatabase;
    QTest::newRow("missing file") << QByteArray("-") << StoreError::FileMissing << StoreError::FileMissing;
    // A fresh schema without rows: only product fails, because an empty video table lists without
    // error.
    QTest::newRow("no product row") << QByteArray() << StoreError::NoProductRow << StoreError::None;
    QTest::newRow("missing table")
        << QByteArray("INSERT INTO product (Uin, Name) VALUES ('p', 'n'); DROP TABLE video;")
        << StoreError::None << StoreError::MissingTable;
    // A video table reduced to Uin and Title still reads; its absent columns come back as NULL.
    QTest::newRow("optional columns missing")
        << QByteArray("INSERT INTO product (Uin, Name) VALUES ('p', 'n'); DROP TABLE video;"
                      "CREATE TABLE video (Uin TEXT PRIMARY KEY, Title TEXT);")
        << StoreError::None << StoreError::None;
    // Without Uin the video read fails with MissingColumn, while product still reads.
    QTest::newRow("key column missing")
        << QByteArray("INSERT INTO product (Uin, Name) VALUES ('p', 'n'); DROP TABLE video;"
                      "CREATE TABLE video (FilmUIN TEXT, Title TEXT);")
        << StoreError::None << StoreError::MissingColumn;
    // A zero-length file opens as a database without tables, hence MissingTable rather than
    // NotADatabase.
    QTest::newRow("empty file") << QByteArray("0") << StoreError::MissingTable << StoreError::MissingTable;
}

void TstNewDbOrm::malformed()
{
    QFETCH(QByteArray, sql);
    QFETCH(StoreError, productError);
    QFETCH(StoreError, videoError);
    // Both codes create or truncate the file through WriteOnly; only "!" writes text into it, so
    // "0" leaves zero bytes.
    if (sql == "!" || sql == "0") {
        QFile f(m_db);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (sql == "!")
            f.write("<html>Это не база данных, а страница. Она достаточно длинная для заголовка.</html>");
    } else if (sql != "-") {
        QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
        if (!sql.isEmpty())
            QVERIFY(exec(m_db, sql.constData()));
    }
    NewDB_ORM db(m_db);
    const StoreResult<ProductRow> p = db.product();
    QCOMPARE(p.status.error, productError);
    // Every failure message contains the file path.
    if (!p.ok())
        QVERIFY2(p.status.message.contains(m_db), qPrintable(p.status.message));
    QCOMPARE(db.videos().status.error, videoError);
    // A failed list returns no rows at all.
    QVERIFY(db.videos().value.isEmpty());
    // A default-constructed reader has no file and answers NoDatabase.
    QCOMPARE(NewDB_ORM().product().status.error, StoreError::NoDatabase);
}

void TstNewDbOrm::unusedColumnsMayBeMissing()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    // A publisher's films table without the key words nobody reads, and an audio table whose
    // sound lives elsewhere.
    QVERIFY(exec(m_db, "DROP TABLE films;"
                       "CREATE TABLE films (Uin TEXT PRIMARY KEY NOT NULL, Title TEXT NOT NULL,"
                       " Description TEXT, Copyright TEXT, Techinfo TEXT, Cover BLOB, dtime TEXT,"
                       " CCTitle TEXT);"
                       "INSERT INTO films (Uin, Title, dtime) VALUES ('F1', 'Лес', '0:00:02');"
                       "INSERT INTO films (Uin, Title, dtime) VALUES ('F2', 'Река', '0:00:05');"
                       "DROP TABLE audio;"
                       "CREATE TABLE audio (Uin TEXT PRIMARY KEY NOT NULL, Title TEXT, TimeIn TEXT,"
                       " TimeOut TEXT, Dtime TEXT, Cover BLOB, CCTitle TEXT);"
                       "INSERT INTO audio (Uin, Title) VALUES ('a1', 'Соловей');"));
    // The films table lacks KeyWords and the audio table lacks Sound; listing must still work for
    // both.
    NewDB_ORM db(m_db);
    const StoreResult<QVector<FilmRow>> films = db.films();
    QVERIFY2(films.ok(), qPrintable(films.status.message));
    QCOMPARE(films.value.size(), 2);
    // The second row, in insertion order, keeps its dtime although KeyWords is absent.
    QCOMPARE(films.value.at(1).Title, QStringLiteral("Река"));
    QCOMPARE(films.value.at(1).dtime, QStringLiteral("0:00:05"));
    QCOMPARE(db.audios().value.value(0).Title, QStringLiteral("Соловей"));
    // Only playing needs the sound.
    QCOMPARE(db.audioMedia(QStringLiteral("a1")).status.error, StoreError::MissingColumn);
}

void TstNewDbOrm::oneColumnMissing_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("column");
    QTest::addColumn<StoreError>("listError");   // listing the table (product: its first row)
    QTest::addColumn<StoreError>("lookupError"); // a row by its Uin (audio: what playing reads)
    // As the rows below set out, Uin is required in every table, plus Name for product, Title for
    // films and Question for quiz, and any other missing column still lists. audio Sound is the
    // one column that fails only the look-up.
    const StoreError none = StoreError::None;
    const StoreError missing = StoreError::MissingColumn;
    const struct
    {
        const char *table;
        const char *column;
        StoreError list;
        StoreError lookup;
    } rows[] = {
        {"product", "Uin", missing, missing},     {"product", "Name", missing, missing},
        {"product", "Series", none, none},        {"product", "BColor", none, none},
        {"product", "SColor", none, none},        {"product", "Cover", none, none},
        {"product", "Info", none, none},          {"films", "Uin", missing, missing},
        {"films", "Title", missing, missing},     {"films", "Description", none, none},
        {"films", "Copyright", none, none},       {"films", "Techinfo", none, none},
        {"films", "Cover", none, none},           {"films", "dtime", none, none},
        {"films", "KeyWords", none, none},        {"films", "CCTitle", none, none},
        {"video", "Uin", missing, missing},       {"video", "FilmUIN", none, none},
        {"video", "Title", none, none},           {"video", "TimeIn", none, none},
        {"video", "TimeOut", none, none},         {"video", "Dtime", none, none},
        {"video", "Cover", none, none},           {"video", "CCTitle", none, none},
        {"audio", "Uin", missing, missing},       {"audio", "Title", none, none},
        {"audio", "TimeIn", none, none},          {"audio", "TimeOut", none, none},
        {"audio", "Dtime", none, none},           {"audio", "Cover", none, none},
        {"audio", "Sound", none, missing},        {"audio", "CCTitle", none, none},
        {"images", "Uin", missing, missing},      {"images", "Title", none, none},
        {"images", "Cover", none, none},          {"texts", "Uin", missing, missing},
        {"texts", "TextDescription", none, none}, {"texts", "TextSource", none, none},
        {"texts", "BGColor", none, none},         {"quiz", "Uin", missing, missing},
        {"quiz", "Question", missing, missing},   {"quiz", "Answers", none, none},
        {"quiz", "GoodAnswer", none, none},       {"quiz", "Answers_Type", none, none},
    };
    // Rows are named in the form "audio without Sound" and carry both expected errors.
    for (const auto &row : rows)
        QTest::addRow("%s without %s", row.table, row.column)
            << QByteArray(row.table) << QByteArray(row.column) << row.list << row.lookup;
}

void TstNewDbOrm::oneColumnMissing()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, column);
    QFETCH(StoreError, listError);
    QFETCH(StoreError, lookupError);
    // Every column is filled first, so the dropped one is the only NULL that can appear.
    QCOMPARE(writeCollection(m_db, everyColumnFilled()), QString());
    QVERIFY(dropColumn(m_db, table, column));

    NewDB_ORM db(m_db);
    // All seven tables are read for each row, passing the dropped column's name even to tables it
    // does not belong to; for those the null flag is never checked.
    for (const char *name : {"product", "films", "video", "audio", "images", "texts", "quiz"}) {
        const TableRead read = readTable(db, name, column.constData());
        if (table != name) {
            // The other tables read whole.
            QVERIFY2(read.list.ok() && read.lookup.ok(), qPrintable(read.list.message + read.lookup.message));
            QCOMPARE(read.rows, 1);
            continue;
        }
        // For example, "product without Name" expects MissingColumn twice, and "films without
        // Cover" expects None twice.
        QCOMPARE(read.list.error, listError);
        QCOMPARE(read.lookup.error, lookupError);
        for (const StoreStatus &status : {read.list, read.lookup}) {
            if (status.ok())
                continue;
            // The one line names the file, the table and the column.
            QCOMPARE(status.message, m_db + QStringLiteral(": the table ") + QLatin1String(table) +
                                         QStringLiteral(" has no column ") + QLatin1String(column));
        }
        if (listError == StoreError::None) {
            // The rows are all there; the missing column reads as NULL, the others as written.
            QCOMPARE(read.rows, 1);
            QVERIFY(read.droppedIsNull);
            QCOMPARE(read.uin, QStringLiteral("x1"));
        } else {
            // A failed list carries no partial rows.
            QCOMPARE(read.rows, 0);
        }
    }
}

void TstNewDbOrm::viewsOfTheFileDoNotRun()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    // A view in place of a table would run the file's own query; every row it would give is a
    // row that must not appear.
    QVERIFY(exec(m_db, "DROP TABLE video;"
                       "CREATE TABLE clips (Uin TEXT, FilmUIN TEXT, Title TEXT, TimeIn TEXT, TimeOut TEXT,"
                       " Dtime TEXT, Cover BLOB, CCTitle TEXT);"
                       "INSERT INTO clips (Uin, Title) VALUES ('v1', 'from the view');"
                       "CREATE VIEW video AS SELECT * FROM clips;"));
    // video is now a view over clips, which holds row v1.
    NewDB_ORM db(m_db);
    const StoreResult<QVector<VideoRow>> videos = db.videos();
    QVERIFY(!videos.ok());
    QVERIFY(videos.value.isEmpty());
    // The look-up fails with the same error as the list, so v1 is returned by neither.
    QCOMPARE(db.videoByUin(QStringLiteral("v1")).status.error, videos.status.error);
    // The rest of the file reads as usual.
    QVERIFY(db.texts().ok());
}

void TstNewDbOrm::fileChangesUnderTheReader_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<StoreError>("error"); // of the reads after the change
    QTest::addColumn<QString>("uin");      // product read after the change
    // After removal, reads give FileMissing and an empty product Uin.
    QTest::newRow("removed") << QStringLiteral("remove") << StoreError::FileMissing << QString();
    // The renamed-in file reads fine and gives product "NEW"; the image look-ups below still fail
    // because that collection has no images.
    QTest::newRow("replaced by another collection")
        << QStringLiteral("replace") << StoreError::None << QStringLiteral("NEW");
    // Halving gives NotADatabase, while a zero-length file gives MissingTable as in malformed.
    QTest::newRow("cut to half") << QStringLiteral("half") << StoreError::NotADatabase << QString();
    QTest::newRow("cut to nothing") << QStringLiteral("empty") << StoreError::MissingTable << QString();
}

void TstNewDbOrm::fileChangesUnderTheReader()
{
    QFETCH(QString, change);
    QFETCH(StoreError, error);
    QFETCH(QString, uin);
    FixtureCollection c = oneProduct(QStringLiteral("OLD"));
    // 200 image rows with 64×64 pictures, all listed back before the file changes under the
    // reader.
    for (int i = 0; i < 200; ++i)
        c.images << ImageRow{QStringLiteral("i%1").arg(i), QStringLiteral("Картина"), picture(64, 64)};
    QCOMPARE(writeCollection(m_db, c), QString());
    const QString other = m_dir.filePath(QStringLiteral("other.db"));
    QCOMPARE(writeCollection(other, oneProduct(QStringLiteral("NEW"))), QString());

    NewDB_ORM db(m_db);
    QStringList notices;
    // Collects the reader's diagnostic lines so they can be counted after the change.
    db.setDiagnostic([&](const QString &line) { notices << line; });
    QCOMPARE(db.product().value.Uin, QStringLiteral("OLD"));
    QCOMPARE(db.images().value.size(), 200);

    if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(m_db));
    } else if (change == QLatin1String("replace")) {
        // The way an installer puts a new file in place: a new file renamed over the old one.
        QVERIFY(QFile::remove(m_db));
        QVERIFY(QFile::rename(other, m_db));
    } else {
        QFile file(m_db);
        // file.size() is the current size, so "half" keeps the first half of the bytes.
        QVERIFY(file.resize(change == QLatin1String("half") ? file.size() / 2 : 0));
    }

    // Several reads, as a player would make them; none crashes, and the file is told about once.
    const StoreResult<ProductRow> p = db.product();
    // The first read after the change reports it; on failure the Uin stays empty.
    QCOMPARE(p.status.error, error);
    QCOMPARE(p.value.Uin, uin);
    // Three rounds of look-ups and lists each fail and return no data, yet only one notice arrives
    // in total.
    for (int i = 0; i < 3; ++i) {
        const StoreResult<ImageRow> image = db.imageByUin(QStringLiteral("i150"));
        QVERIFY(!image.ok());
        QVERIFY(image.value.Cover.isNull());
        QVERIFY(db.images().value.isEmpty());
    }
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(m_db), qPrintable(notices.first()));

    // A collection put back at the place is read again.
    QFile::remove(m_db);
    // The same reader, never rebuilt, reads the new file at the path.
    QCOMPARE(writeCollection(m_db, oneProduct(QStringLiteral("BACK"))), QString());
    QCOMPARE(db.product().value.Uin, QStringLiteral("BACK"));
}

void TstNewDbOrm::storeKeepsEachCollectionApart()
{
    const QString a = m_dir.filePath(QStringLiteral("a.db"));
    const QString b = m_dir.filePath(QStringLiteral("b.db"));
    QCOMPARE(writeCollection(a, oneProduct(QStringLiteral("A"))), QString());
    QCOMPARE(writeCollection(b, oneProduct(QStringLiteral("B"))), QString());
    {
        CollectionStore store;
        // An empty path gives a connection that answers NoDatabase.
        QCOMPARE(store.db(QString()).texts().status.error, StoreError::NoDatabase);
        // Nothing has read a yet, so no handle is open on it.
        QCOMPARE(openHandles(a), 0);

        // Reads of one collection in between never change what a named read of another reads.
        QString windows = b;
        // b spelled with backslashes and read in turn with a, to check that the store never mixes
        // the two files.
        windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(store.db(a).product().value.Uin, QStringLiteral("A"));
            QCOMPARE(store.db(windows).product().value.Uin, QStringLiteral("B"));
            QCOMPARE(store.db(a).texts().value.value(0).Uin, QStringLiteral("t-A"));
            QCOMPARE(store.db(windows).texts().value.value(0).Uin, QStringLiteral("t-B"));
            QCOMPARE(store.db(a).quizByUin(QStringLiteral("none")).status.error, StoreError::UinNotFound);
        }
        // Both spellings return the same connection object.
        QCOMPARE(&store.db(windows), &store.db(b));
        // Kept open between reads, once per file however often it is read.
        QCOMPARE(openHandles(a), 1);
        QCOMPARE(openHandles(b), 1);
    }
    // Destroying the store at the end of the block closes both files.
    QCOMPARE(openHandles(a), 0);
    QCOMPARE(openHandles(b), 0);
}

void TstNewDbOrm::oneKeyPerCollectionFile_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("slashes") << QStringLiteral("/");
    QTest::newRow("backslashes") << QStringLiteral("\\");
    // Alternates the two separators, starting with a backslash.
    QTest::newRow("mixed") << QStringLiteral("\\/");
}

void TstNewDbOrm::oneKeyPerCollectionFile()
{
    QFETCH(QString, spelling);
    QCOMPARE(writeCollection(m_db, oneProduct(QStringLiteral("K"))), QString());
    // Every separator of the path written the row's way, the mixed row alternating the two.
    QString spelled;
    // Counts the separators replaced so far; for "\\/" the first gets a backslash, the second a
    // slash, and so on.
    int separator = 0;
    for (const QChar c : m_db)
        spelled += c == QLatin1Char('/') ? spelling.at(separator++ % spelling.size()) : c;
    // collectionKey maps every spelling to m_db, the path as written with slashes.
    QCOMPARE(collectionKey(spelled), m_db);

    // The connection, the items' role 99, the film's folder, the writer and the sound stream
    // all name the one file the same way.
    CollectionStore store;
    // Both spellings reach the same connection object.
    QCOMPARE(&store.db(spelled), &store.db(m_db));
    QList<QStandardItem *> items;
    // The callback collects each item built; the test owns the items and deletes them after
    // checking.
    QVERIFY(loadTexts(
                store.db(spelled), [&](QStandardItem *item) { items << item; }, QStringLiteral("K"), spelled)
                .ok());
    QCOMPARE(items.size(), 1);
    // The item records the key form of the path, not the spelling passed in.
    QCOMPARE(items.first()->data(Role::ProductUrl).toString(), m_db);
    qDeleteAll(items);
    // The film path is the collection's directory plus "/video/", the Uin and ".mp4".
    QCOMPARE(filmFilePath(spelled, QStringLiteral("f1")),
             QFileInfo(m_db).path() + QStringLiteral("/video/f1.mp4"));
    CollectionWriter writer;
    // The writer accepts the spelled path as well.
    QVERIFY(writer.open(spelled).ok());
}

LOVENTA_TEST_GUILESS_MAIN(TstNewDbOrm)
#include "tst_newdborm.moc"
