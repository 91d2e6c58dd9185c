/*
 * Tests a cache that hands out collection sounds either as a file held in memory or as a stream,
 * against one fixture collection written in initTestCase. The fixture's rows have known sizes: A1
 * has 1000 bytes, A2 2000, A3 2500, A4 4000, and A5 has no sound. Next to it sits a text file that
 * is not a database. Each test builds its own SoundCache with a 5000-byte budget and a 3000-byte
 * limit, then asks for rows by uin. It checks which form came back, reads the bytes back through
 * bytesOf, and checks the cache's count and held bytes.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "player/soundcache.h"
#include "store/memorysound.h"
#include "testmain.h"

// Lets StoreError be a column type of failures_data.
Q_DECLARE_METATYPE(StoreError)

// Collection sounds kept in memory once read: the same sound again comes from memory, the
// most recently played stay within the budget, a changed collection is read again, a sound too
// large to hold is streamed.
class TestSoundCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void againFromMemory();
    void mostRecentStay_data();
    void mostRecentStay();
    void changedCollectionReadAgain();
    void tooLargeIsStreamed();
    void largerStreamedFirstCopiedMeanwhile();
    void failures_data();
    void failures();

private:
    // Writes the fixture collection under name in the temporary directory, with a1 as A1's sound.
    // It returns the path, or an empty string if writing failed.
    QString write(const QString &name, const QByteArray &a1);
    static QByteArray bytesOf(const CollectionSound &sound);

    // Holds sounds.db and notes.db for the whole test case, and changing.db once that test runs.
    QTemporaryDir m_dir;
    QString m_db;
};

namespace {

// Size and fill together tell which row a read returned and whether its bytes are whole.
QByteArray sound(int size, char fill)
{
    return QByteArray(size, fill);
}

// Splits a space-separated list of uins, as used by the data rows.
QStringList uins(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '));
}

// Bytes the cache may hold in all. Three rows of 1000, 2000 and 2500 bytes make 5500 and go over
// it.
constexpr qint64 budget = 5000;
// A4's 4000 bytes are above this and come back streamed; A3's 2500 are not.
constexpr qint64 largest = 3000;

} // namespace

QString TestSoundCache::write(const QString &name, const QByteArray &a1)
{
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Звуки");
    c.audios = {{QStringLiteral("A1"), QStringLiteral("Первый"), {}, {}, {}, {}, a1, {}},
                {QStringLiteral("A2"), QStringLiteral("Второй"), {}, {}, {}, {}, sound(2000, 'b'), {}},
                {QStringLiteral("A3"), QStringLiteral("Третий"), {}, {}, {}, {}, sound(2500, 'c'), {}},
                {QStringLiteral("A4"), QStringLiteral("Длинный"), {}, {}, {}, {}, sound(4000, 'd'), {}},
                {QStringLiteral("A5"), QStringLiteral("Без звука"), {}, {}, {}, {}, {}, {}}};
    const QString path = m_dir.filePath(name);
    const QString failed = writeCollection(path, c);
    return failed.isEmpty() ? path : QString();
}

// A streamed sound is read to its end; a sound in memory is read from the file at its path. With
// neither, the path is empty, the file does not open, and the result is empty.
QByteArray TestSoundCache::bytesOf(const CollectionSound &sound)
{
    if (sound.stream)
        return sound.stream->readAll();
    QFile file(sound.memory ? sound.memory->path() : QString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSoundCache::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A1 gets 1000 bytes of 'a', which every other test compares against.
    m_db = write(QStringLiteral("sounds.db"), sound(1000, 'a'));
    QVERIFY(!m_db.isEmpty());
    // 27 characters written 200 times gives 5400 bytes of plain text for the "not a database" row.
    QFile text(m_dir.filePath(QStringLiteral("notes.db")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("not a database, only notes\n").repeated(200));
}

void TestSoundCache::againFromMemory()
{
    SoundCache cache(budget, largest);
    StoreResult<CollectionSound> first = cache.sound(m_db, QStringLiteral("A1"));
    QVERIFY2(first.ok(), qPrintable(first.status.message));
    QVERIFY(first.value.memory);
    QVERIFY(!first.value.stream);
    QCOMPARE(bytesOf(first.value), sound(1000, 'a'));
    const StoreResult<CollectionSound> second = cache.sound(m_db, QStringLiteral("A1"));
    // The same shared pointer shows that the second request was answered from memory without
    // reading the file again.
    QCOMPARE(second.value.memory, first.value.memory);
    QCOMPARE(cache.count(), 1);
    QCOMPARE(cache.held(), 1000);
}

void TestSoundCache::mostRecentStay_data()
{
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<qint64>("held");
    // 1000 + 2000 = 3000 fits. Adding A3 makes 5500, so A1, played longest ago, goes and 4500
    // stays. Replaying A1 makes A2 the oldest, so A2 goes and A1 + A3 = 3500 stays.
    QTest::newRow("within the budget") << uins("A1 A2") << uins("A1 A2") << 3000LL;
    QTest::newRow("over it, the oldest goes") << uins("A1 A2 A3") << uins("A2 A3") << 4500LL;
    QTest::newRow("one played again is recent") << uins("A1 A2 A1 A3") << uins("A1 A3") << 3500LL;
}

void TestSoundCache::mostRecentStay()
{
    QFETCH(QStringList, played);
    QFETCH(QStringList, kept);
    QFETCH(qint64, held);
    SoundCache cache(budget, largest);
    QHash<QString, std::shared_ptr<const MemorySound>> read;
    for (const QString &uin : played) {
        StoreResult<CollectionSound> got = cache.sound(m_db, uin);
        QVERIFY(got.value.memory);
        read.insert(uin, got.value.memory);
    }
    QCOMPARE(cache.held(), held);
    QCOMPARE(cache.count(), kept.size());
    // A kept sound comes back as the very pointer first read, so it was never dropped and read
    // again.
    for (const QString &uin : kept)
        QCOMPARE(cache.sound(m_db, uin).value.memory, read.value(uin));
}

void TestSoundCache::changedCollectionReadAgain()
{
    const QString db = write(QStringLiteral("changing.db"), sound(1000, 'a'));
    QVERIFY(!db.isEmpty());
    SoundCache cache(budget, largest);
    QCOMPARE(bytesOf(cache.sound(db, QStringLiteral("A1")).value), sound(1000, 'a'));
    // The same size, only later: a collection replaced by a newer edition.
    QVERIFY(QFile::remove(db));
    QCOMPARE(write(QStringLiteral("changing.db"), sound(1000, 'z')), db);
    QFile file(db);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The clock may not move between the two writes, so the modification time is pushed a minute
    // ahead; with equal sizes, only the time shows the change.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(bytesOf(cache.sound(db, QStringLiteral("A1")).value), sound(1000, 'z'));
    // The newer edition replaces the old entry instead of adding a second one.
    QCOMPARE(cache.count(), 1);
}

void TestSoundCache::tooLargeIsStreamed()
{
    SoundCache cache(budget, largest);
    StoreResult<CollectionSound> got = cache.sound(m_db, QStringLiteral("A4"));
    QVERIFY2(got.ok(), qPrintable(got.status.message));
    QVERIFY(!got.value.memory);
    QVERIFY(got.value.stream);
    QCOMPARE(bytesOf(got.value), sound(4000, 'd'));
    // A streamed sound takes no place in the cache.
    QCOMPARE(cache.count(), 0);
}

void TestSoundCache::largerStreamedFirstCopiedMeanwhile()
{
    // With a third limit of 2200, A3's 2500 bytes come back first as a stream, and later from
    // memory.
    SoundCache cache(budget, largest, 2200);
    StoreResult<CollectionSound> first = cache.sound(m_db, QStringLiteral("A3"));
    QVERIFY2(first.ok(), qPrintable(first.status.message));
    QVERIFY(first.value.stream);
    QCOMPARE(bytesOf(first.value), sound(2500, 'c'));
    // Small enough to copy before it plays, while the other is copied.
    QVERIFY(cache.sound(m_db, QStringLiteral("A2")).value.memory);
    // Only after this does A3's copy count: 2 entries, 2000 + 2500 = 4500 bytes.
    cache.finishCopying();
    QCOMPARE(cache.count(), 2);
    const StoreResult<CollectionSound> again = cache.sound(m_db, QStringLiteral("A3"));
    QVERIFY(again.value.memory);
    QCOMPARE(bytesOf(again.value), sound(2500, 'c'));
    QCOMPARE(cache.held(), 4500);
}

void TestSoundCache::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("uin");
    QTest::addColumn<StoreError>("error");
    // A row without a sound is no error, yet its value is null.
    QTest::newRow("a row without a sound") << "sounds.db"
                                           << "A5" << StoreError::None;
    QTest::newRow("no such row") << "sounds.db"
                                 << "A9" << StoreError::UinNotFound;
    QTest::newRow("no such file") << "gone.db"
                                  << "A1" << StoreError::FileMissing;
    QTest::newRow("not a database") << "notes.db"
                                    << "A1" << StoreError::NotADatabase;
}

void TestSoundCache::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, uin);
    QFETCH(StoreError, error);
    SoundCache cache(budget, largest);
    const StoreResult<CollectionSound> got = cache.sound(m_dir.filePath(file), uin);
    QCOMPARE(got.status.error, error);
    // For each row, nothing comes back and nothing is cached.
    QVERIFY(got.value.isNull());
    QCOMPARE(cache.count(), 0);
}

LOVENTA_TEST_APPLESS_MAIN(TestSoundCache)
#include "tst_soundcache.moc"
