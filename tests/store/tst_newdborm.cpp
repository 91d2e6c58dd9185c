#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "collectionfixture.h"
#include "store/collectionkey.h"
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
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

ProductRow product(const QString &uin, const QString &name)
{
    ProductRow p;
    p.Uin = uin;
    p.Name = name;
    p.Series = QStringLiteral("Окружающий мир");
    return p;
}

FixtureCollection oneProduct(const QString &uin)
{
    FixtureCollection c;
    c.product = product(uin, QStringLiteral("Пособие ") + uin);
    c.texts = {{QStringLiteral("t-") + uin, QStringLiteral("Титр ") + uin, {}, {}}};
    return c;
}

} // namespace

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
    void viewsOfTheFileDoNotRun();
    void fileChangesUnderTheReader_data();
    void fileChangesUnderTheReader();
    void storeKeepsEachCollectionApart();
    void oneKeyPerCollectionFile_data();
    void oneKeyPerCollectionFile();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TstNewDbOrm::init()
{
    QVERIFY(m_dir.isValid());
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
    NewDB_ORM &db = store.db(m_db);
    QCOMPARE(db.texts().value.size(), 1);
    // The file is open for reading: creating it again through the store still empties it.
    QVERIFY(store.createCollectionDb(m_db).ok());
    QCOMPARE(store.db(m_db).product().status.error, StoreError::NoProductRow);
    QVERIFY(db.texts().ok());
    QCOMPARE(db.texts().value.size(), 0);
    QCOMPARE(db.quizzes().value.size(), 0);
    QVERIFY(db.films().ok() && db.videos().ok() && db.audios().ok() && db.images().ok());
    QCOMPARE(notices.size(), 1);
}

void TstNewDbOrm::firstProductRowCounts()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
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
    QVERIFY(w.insertVideo({QStringLiteral("v1"), QString(), QStringLiteral(""), QString(), QString(),
                           QString(), QByteArray(), QString()})
                .ok());
    QVERIFY(
        w.insertQuiz({QStringLiteral("q1"), QStringLiteral("?"), QString(), QString(), std::nullopt}).ok());
    QVERIFY(w.commit().ok());
    NewDB_ORM db(m_db);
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
    const QStringList uins{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")};
    for (const QString &uin : uins) {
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
    QCOMPARE(db.videoByUin(QStringLiteral("a")).status.error, StoreError::UinNotFound);
}

void TstNewDbOrm::bindsUinAsData()
{
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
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
    QTest::addColumn<QByteArray>("sql"); // run on a fresh collection; "!" = write a text file
    QTest::addColumn<StoreError>("productError");
    QTest::addColumn<StoreError>("videoError");
    QTest::newRow("not SQLite") << QByteArray("!") << StoreError::NotADatabase << StoreError::NotADatabase;
    QTest::newRow("missing file") << QByteArray("-") << StoreError::FileMissing << StoreError::FileMissing;
    QTest::newRow("no product row") << QByteArray() << StoreError::NoProductRow << StoreError::None;
    QTest::newRow("missing table")
        << QByteArray("INSERT INTO product (Uin, Name) VALUES ('p', 'n'); DROP TABLE video;")
        << StoreError::None << StoreError::MissingTable;
    QTest::newRow("missing column")
        << QByteArray("INSERT INTO product (Uin, Name) VALUES ('p', 'n'); DROP TABLE video;"
                      "CREATE TABLE video (Uin TEXT PRIMARY KEY, Title TEXT);")
        << StoreError::None << StoreError::MissingColumn;
    QTest::newRow("empty file") << QByteArray("0") << StoreError::MissingTable << StoreError::MissingTable;
}

void TstNewDbOrm::malformed()
{
    QFETCH(QByteArray, sql);
    QFETCH(StoreError, productError);
    QFETCH(StoreError, videoError);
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
    if (!p.ok())
        QVERIFY2(p.status.message.contains(m_db), qPrintable(p.status.message));
    QCOMPARE(db.videos().status.error, videoError);
    QVERIFY(db.videos().value.isEmpty());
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
    NewDB_ORM db(m_db);
    const StoreResult<QVector<FilmRow>> films = db.films();
    QVERIFY2(films.ok(), qPrintable(films.status.message));
    QCOMPARE(films.value.size(), 2);
    QCOMPARE(films.value.at(1).Title, QStringLiteral("Река"));
    QCOMPARE(films.value.at(1).dtime, QStringLiteral("0:00:05"));
    QCOMPARE(db.audios().value.value(0).Title, QStringLiteral("Соловей"));
    // Only playing needs the sound.
    QCOMPARE(db.audioMedia(QStringLiteral("a1")).status.error, StoreError::MissingColumn);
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
    NewDB_ORM db(m_db);
    const StoreResult<QVector<VideoRow>> videos = db.videos();
    QVERIFY(!videos.ok());
    QVERIFY(videos.value.isEmpty());
    QCOMPARE(db.videoByUin(QStringLiteral("v1")).status.error, videos.status.error);
    // The rest of the file reads as usual.
    QVERIFY(db.texts().ok());
}

void TstNewDbOrm::fileChangesUnderTheReader_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<StoreError>("error"); // of the reads after the change
    QTest::addColumn<QString>("uin");      // product read after the change
    QTest::newRow("removed") << QStringLiteral("remove") << StoreError::FileMissing << QString();
    QTest::newRow("replaced by another collection")
        << QStringLiteral("replace") << StoreError::None << QStringLiteral("NEW");
    QTest::newRow("cut to half") << QStringLiteral("half") << StoreError::NotADatabase << QString();
    QTest::newRow("cut to nothing") << QStringLiteral("empty") << StoreError::MissingTable << QString();
}

void TstNewDbOrm::fileChangesUnderTheReader()
{
    QFETCH(QString, change);
    QFETCH(StoreError, error);
    QFETCH(QString, uin);
    FixtureCollection c = oneProduct(QStringLiteral("OLD"));
    for (int i = 0; i < 200; ++i)
        c.images << ImageRow{QStringLiteral("i%1").arg(i), QStringLiteral("Картина"), picture(64, 64)};
    QCOMPARE(writeCollection(m_db, c), QString());
    const QString other = m_dir.filePath(QStringLiteral("other.db"));
    QCOMPARE(writeCollection(other, oneProduct(QStringLiteral("NEW"))), QString());

    NewDB_ORM db(m_db);
    QStringList notices;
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
        QVERIFY(file.resize(change == QLatin1String("half") ? file.size() / 2 : 0));
    }

    // Several reads, as a player would make them; none crashes, and the file is told about once.
    const StoreResult<ProductRow> p = db.product();
    QCOMPARE(p.status.error, error);
    QCOMPARE(p.value.Uin, uin);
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
        QCOMPARE(store.db(QString()).texts().status.error, StoreError::NoDatabase);
        QCOMPARE(openHandles(a), 0);

        // Reads of one collection in between never change what a named read of another reads.
        QString windows = b;
        windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(store.db(a).product().value.Uin, QStringLiteral("A"));
            QCOMPARE(store.db(windows).product().value.Uin, QStringLiteral("B"));
            QCOMPARE(store.db(a).texts().value.value(0).Uin, QStringLiteral("t-A"));
            QCOMPARE(store.db(windows).texts().value.value(0).Uin, QStringLiteral("t-B"));
            QCOMPARE(store.db(a).quizByUin(QStringLiteral("none")).status.error, StoreError::UinNotFound);
        }
        QCOMPARE(&store.db(windows), &store.db(b));
        // Kept open between reads, once per file however often it is read.
        QCOMPARE(openHandles(a), 1);
        QCOMPARE(openHandles(b), 1);
    }
    QCOMPARE(openHandles(a), 0);
    QCOMPARE(openHandles(b), 0);
}

void TstNewDbOrm::oneKeyPerCollectionFile_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("slashes") << QStringLiteral("/");
    QTest::newRow("backslashes") << QStringLiteral("\\");
    QTest::newRow("mixed") << QStringLiteral("\\/");
}

void TstNewDbOrm::oneKeyPerCollectionFile()
{
    QFETCH(QString, spelling);
    QCOMPARE(writeCollection(m_db, oneProduct(QStringLiteral("K"))), QString());
    // Every separator of the path written the row's way, the mixed row alternating the two.
    QString spelled;
    int separator = 0;
    for (const QChar c : m_db)
        spelled += c == QLatin1Char('/') ? spelling.at(separator++ % spelling.size()) : c;
    QCOMPARE(collectionKey(spelled), m_db);

    // The connection, the items' role 99, the film's folder, the writer and the sound stream
    // all name the one file the same way.
    CollectionStore store;
    QCOMPARE(&store.db(spelled), &store.db(m_db));
    QList<QStandardItem *> items;
    QVERIFY(loadTexts(
                store.db(spelled), [&](QStandardItem *item) { items << item; }, QStringLiteral("K"), spelled)
                .ok());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->data(Role::ProductUrl).toString(), m_db);
    qDeleteAll(items);
    QCOMPARE(filmFilePath(spelled, QStringLiteral("f1")),
             QFileInfo(m_db).path() + QStringLiteral("/video/f1.mp4"));
    CollectionWriter writer;
    QVERIFY(writer.open(spelled).ok());
}

LOVENTA_TEST_GUILESS_MAIN(TstNewDbOrm)
#include "tst_newdborm.moc"
