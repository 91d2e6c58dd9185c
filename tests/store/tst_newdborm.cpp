#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "collectionfixture.h"
#include "store/collectionwriter.h"
#include "store/newdb_orm.h"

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
    void initDBSwitchesAndReleases();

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
    NewDB_ORM db;
    QVERIFY(db.createCollectionDb(m_db).ok());
    {
        CollectionWriter w;
        QVERIFY(w.open(m_db).ok());
        QVERIFY(w.insertProduct(product(QStringLiteral("P1"), QStringLiteral("Природа"))).ok());
        QVERIFY(w.insertText({QStringLiteral("t1"), QStringLiteral("Лес"), QString(), QString()}).ok());
        QVERIFY(w.insertQuiz({QStringLiteral("q1"), QStringLiteral("?"), QString(), QString(), 1}).ok());
        QVERIFY(w.commit().ok());
    }
    QCOMPARE(db.texts().value.size(), 1);
    // The file is current and open: creating it again must still empty it.
    QVERIFY(db.createCollectionDb(m_db).ok());
    QCOMPARE(db.path(), m_db);
    QCOMPARE(db.product().status.error, StoreError::NoProductRow);
    QVERIFY(db.texts().ok());
    QCOMPARE(db.texts().value.size(), 0);
    QCOMPARE(db.quizzes().value.size(), 0);
    QVERIFY(db.films().ok() && db.videos().ok() && db.audios().ok() && db.images().ok());
}

void TstNewDbOrm::firstProductRowCounts()
{
    NewDB_ORM db;
    QVERIFY(db.createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    QVERIFY(w.insertProduct(product(QStringLiteral("Z-first"), QStringLiteral("Первое"))).ok());
    QVERIFY(w.insertProduct(product(QStringLiteral("A-second"), QStringLiteral("Второе"))).ok());
    QVERIFY(w.commit().ok());
    const StoreResult<ProductRow> p = db.product();
    QVERIFY2(p.ok(), qPrintable(p.status.message));
    QCOMPARE(p.value.Uin, QStringLiteral("Z-first"));
    QCOMPARE(p.value.Name, QStringLiteral("Первое"));
}

void TstNewDbOrm::nullsStayRecognisable()
{
    NewDB_ORM db;
    QVERIFY(db.createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    QVERIFY(w.insertVideo({QStringLiteral("v1"), QString(), QStringLiteral(""), QString(), QString(),
                           QString(), QByteArray(), QString()})
                .ok());
    QVERIFY(
        w.insertQuiz({QStringLiteral("q1"), QStringLiteral("?"), QString(), QString(), std::nullopt}).ok());
    QVERIFY(w.commit().ok());
    const VideoRow v = db.videos().value.value(0);
    QVERIFY(v.FilmUIN.isNull());
    QVERIFY(!v.Title.isNull());
    QVERIFY(v.Title.isEmpty());
    QVERIFY(v.Cover.isNull());
    QVERIFY(!db.quizzes().value.value(0).Answers_Type.has_value());
}

void TstNewDbOrm::rowsInTableOrderAndByUin()
{
    NewDB_ORM db;
    QVERIFY(db.createCollectionDb(m_db).ok());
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
    QCOMPARE(db.videoByUin(QStringLiteral("a")).status.error, StoreError::UinNotFound);
}

void TstNewDbOrm::bindsUinAsData()
{
    NewDB_ORM db;
    QVERIFY(db.createCollectionDb(m_db).ok());
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    const QString quoted = QStringLiteral("x' OR '1'='1");
    QVERIFY(w.insertQuiz({QStringLiteral("plain"), QStringLiteral("Вопрос"), QString(), QString(), 1}).ok());
    QVERIFY(w.insertQuiz({quoted, QStringLiteral("Кавычки"), QString(), QString(), 1}).ok());
    QVERIFY(w.commit().ok());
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
        NewDB_ORM maker;
        QVERIFY(maker.createCollectionDb(m_db).ok());
        if (!sql.isEmpty())
            QVERIFY(exec(m_db, sql.constData()));
    }
    NewDB_ORM db;
    db.initDB(m_db);
    const StoreResult<ProductRow> p = db.product();
    QCOMPARE(p.status.error, productError);
    if (!p.ok())
        QVERIFY2(p.status.message.contains(m_db), qPrintable(p.status.message));
    QCOMPARE(db.videos().status.error, videoError);
    QVERIFY(db.videos().value.isEmpty());
}

void TstNewDbOrm::unusedColumnsMayBeMissing()
{
    NewDB_ORM db;
    QVERIFY(db.createCollectionDb(m_db).ok());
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
    const StoreResult<QVector<FilmRow>> films = db.films();
    QVERIFY2(films.ok(), qPrintable(films.status.message));
    QCOMPARE(films.value.size(), 2);
    QCOMPARE(films.value.at(1).Title, QStringLiteral("Река"));
    QCOMPARE(films.value.at(1).dtime, QStringLiteral("0:00:05"));
    QCOMPARE(db.audios().value.value(0).Title, QStringLiteral("Соловей"));
    // Only playing needs the sound.
    QCOMPARE(db.audioMedia(QStringLiteral("a1")).status.error, StoreError::MissingColumn);
}

void TstNewDbOrm::initDBSwitchesAndReleases()
{
    NewDB_ORM db;
    QCOMPARE(db.product().status.error, StoreError::NoDatabase);
    const QString other = m_db + QStringLiteral(".second");
    QVERIFY(db.createCollectionDb(other).ok());
    QVERIFY(db.createCollectionDb(m_db).ok());
    for (const QString &path : {m_db, other}) {
        CollectionWriter w;
        QVERIFY(w.open(path).ok());
        QVERIFY(w.insertProduct(product(path.right(6), QStringLiteral("К"))).ok());
        QVERIFY(w.commit().ok());
    }
    db.initDB(m_db);
    QCOMPARE(db.product().value.Uin, m_db.right(6));
    db.initDB(QString());
    QCOMPARE(db.path(), m_db);
    // Backslashes are made slashes, and the other file becomes current.
    QString windows = other;
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    db.initDB(windows);
    QCOMPARE(db.path(), other);
    QCOMPARE(db.product().value.Uin, other.right(6));
    // The first file is no longer held, the current one is held once.
    QCOMPARE(openHandles(m_db), 0);
    QCOMPARE(openHandles(other), 1);
    QVERIFY(db.product().ok());
    QCOMPARE(openHandles(other), 1);
}

QTEST_GUILESS_MAIN(TstNewDbOrm)
#include "tst_newdborm.moc"
