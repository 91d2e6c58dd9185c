#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "store/soundstream.h"
#include "testmain.h"

Q_DECLARE_METATYPE(StoreError)

// Reading an audio fragment's sound from its blob as a player reads it: in pieces, anywhere.
class TestSoundStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAnywhere_data();
    void readsAnywhere();
    void readsWhole();
    void failures_data();
    void failures();
    void rowWithoutSound_data();
    void rowWithoutSound();

private:
    QTemporaryDir m_dir;
    QString m_db;
    QByteArray m_sound;
};

void TestSoundStream::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Three megabytes span thousands of the database's overflow pages.
    m_sound.resize(3 * 1024 * 1024 + 17);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32 *>(m_sound.data()), m_sound.size() / 4);
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Звуки");
    c.audios = {{QStringLiteral("A1"), QStringLiteral("Пение"), {}, {}, {}, {}, m_sound, {}},
                {QStringLiteral("A2"), QStringLiteral("Без звука"), {}, {}, {}, {}, {}, {}},
                {QStringLiteral("A3"), QStringLiteral("Пустой"), {}, {}, {}, {}, QByteArray(""), {}}};
    m_db = m_dir.filePath(QStringLiteral("sounds.db"));
    QCOMPARE(writeCollection(m_db, c), QString());
    QFile text(m_dir.filePath(QStringLiteral("notes.db")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("not a database, only notes\n").repeated(200));
}

void TestSoundStream::readsAnywhere_data()
{
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("length");
    const qint64 size = 3 * 1024 * 1024 + 17;
    QTest::newRow("the start") << 0LL << 4096LL;
    QTest::newRow("across pages") << 4000LL << 10000LL;
    QTest::newRow("far in") << 2500000LL << 65536LL;
    QTest::newRow("the last bytes") << size - 128 << 128LL;
    QTest::newRow("more than is left") << size - 10 << 4096LL;
}

void TestSoundStream::readsAnywhere()
{
    QFETCH(qint64, at);
    QFETCH(qint64, length);
    StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(m_db, QStringLiteral("A1"));
    QVERIFY2(stream.ok(), qPrintable(stream.status.message));
    QVERIFY(stream.value);
    QCOMPARE(stream.value->size(), qint64(m_sound.size()));
    QVERIFY(!stream.value->isSequential());
    // Far first, then back: a player reads the end of a file for its tags before the start.
    QVERIFY(stream.value->seek(m_sound.size() - 1));
    QCOMPARE(stream.value->read(1), m_sound.right(1));
    QVERIFY(stream.value->seek(at));
    QCOMPARE(stream.value->read(length), m_sound.mid(int(at), int(length)));
}

void TestSoundStream::readsWhole()
{
    StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(m_db, QStringLiteral("A1"));
    QVERIFY(stream.ok());
    QCOMPARE(stream.value->readAll(), m_sound);
    QVERIFY(stream.value->atEnd());
    QCOMPARE(stream.value->read(10), QByteArray());
}

void TestSoundStream::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("uin");
    QTest::addColumn<StoreError>("error");
    QTest::newRow("no such row") << "sounds.db"
                                 << "A9" << StoreError::UinNotFound;
    QTest::newRow("no such file") << "gone.db"
                                  << "A1" << StoreError::FileMissing;
    QTest::newRow("not a database") << "notes.db"
                                    << "A1" << StoreError::NotADatabase;
}

void TestSoundStream::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, uin);
    QFETCH(StoreError, error);
    const StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(m_dir.filePath(file), uin);
    QCOMPARE(stream.status.error, error);
    QVERIFY(stream.status.message.contains(file));
    QVERIFY(!stream.value);
}

void TestSoundStream::rowWithoutSound_data()
{
    QTest::addColumn<QString>("uin");
    QTest::newRow("NULL") << "A2";
    QTest::newRow("empty") << "A3";
}

void TestSoundStream::rowWithoutSound()
{
    QFETCH(QString, uin);
    const StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(m_db, uin);
    QVERIFY2(stream.ok(), qPrintable(stream.status.message));
    QVERIFY(!stream.value);
}

LOVENTA_TEST_APPLESS_MAIN(TestSoundStream)
#include "tst_soundstream.moc"
