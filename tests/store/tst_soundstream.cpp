/*
 * Tests SoundStream, which opens the Sound blob of one audio row by Uin and serves random-access
 * reads through read(offset, buffer, length). read returns the number of bytes copied, 0 at or
 * past the end, and -1 after a failure; bytesRead, furthestRead and failure() report on what
 * happened. initTestCase writes one collection holding a large random sound, plus a text file that
 * only looks like a database by its name. Tests that lock, write or replace a file build their own
 * copy with writeSounds, so the shared database stays untouched. OtherProgram opens a plain SQLite
 * connection to act as a second process taking locks.
 */
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <sqlite3.h>

#include "collectionfixture.h"
#include "store/soundstream.h"
#include "testmain.h"

// Lets StoreError be stored in a QTest data column.
Q_DECLARE_METATYPE(StoreError)

namespace {

using Reads = QVector<QPair<qint64, qint64>>; // (offset, length)

// A second program's connection to the same file, for the locks it takes.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path)
    {
        // Opened read-write so it can take the write and exclusive locks the tests need.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    // Returns the raw SQLite result code; no callback is used and no error text is kept.
    int exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

// Reading an audio fragment's sound from its blob as a player reads it: in pieces, anywhere,
// counted, and only from the file it was opened on.
class TestSoundStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAnywhere_data();
    void readsAnywhere();
    void readsWhole();
    void countsWhatItReads_data();
    void countsWhatItReads();
    void failures_data();
    void failures();
    void rowWithoutSound_data();
    void rowWithoutSound();
    void lockedByAnotherProgram();
    void keepsItsSoundFromWriters();
    void changedWhileRead_data();
    void changedWhileRead();

private:
    QString writeSounds(const QString &name, const QByteArray &sound);

    QTemporaryDir m_dir;
    QString m_db;
    QByteArray m_sound;
};

// A1 holds the given sound; A2 has a NULL sound; A3 has an empty but non-NULL blob, since
// QByteArray("") differs from QByteArray(). Returns the path, or an empty string if
// writeCollection reports an error.
QString TestSoundStream::writeSounds(const QString &name, const QByteArray &sound)
{
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Звуки");
    c.audios = {{QStringLiteral("A1"), QStringLiteral("Пение"), {}, {}, {}, {}, sound, {}},
                {QStringLiteral("A2"), QStringLiteral("Без звука"), {}, {}, {}, {}, {}, {}},
                {QStringLiteral("A3"), QStringLiteral("Пустой"), {}, {}, {}, {}, QByteArray(""), {}}};
    const QString path = m_dir.filePath(name);
    return writeCollection(path, c).isEmpty() ? path : QString();
}

void TestSoundStream::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Three megabytes span thousands of the database's overflow pages.
    m_sound.resize(3 * 1024 * 1024 + 17);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32 *>(m_sound.data()), m_sound.size() / 4);
    m_db = writeSounds(QStringLiteral("sounds.db"), m_sound);
    QVERIFY(!m_db.isEmpty());
    // 200 copies of a text line give a file that is not SQLite, for the NotADatabase case.
    QFile text(m_dir.filePath(QStringLiteral("notes.db")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("not a database, only notes\n").repeated(200));
}

void TestSoundStream::readsAnywhere_data()
{
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("length");
    // Must match m_sound's size from initTestCase.
    const qint64 size = 3 * 1024 * 1024 + 17;
    QTest::newRow("the start") << 0LL << 4096LL;
    QTest::newRow("across pages") << 4000LL << 10000LL;
    QTest::newRow("far in") << 2500000LL << 65536LL;
    QTest::newRow("the last bytes") << size - 128 << 128LL;
    // Only 10 bytes remain there, so read returns 10 instead of 4096.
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
    // Far first, then back: a player may read the end of a file for its tags before the start.
    char last = 0;
    QCOMPARE(stream.value->read(m_sound.size() - 1, &last, 1), 1LL);
    QCOMPARE(last, m_sound.back());
    QByteArray piece(int(length), '\0');
    const qint64 got = stream.value->read(at, piece.data(), length);
    // A short read returns what is left, e.g. at size - 10 with length 4096 it returns 10.
    QCOMPARE(got, qMin(length, m_sound.size() - at));
    QCOMPARE(piece.left(int(got)), m_sound.mid(int(at), int(length)));
}

void TestSoundStream::readsWhole()
{
    StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(m_db, QStringLiteral("A1"));
    QVERIFY(stream.ok());
    QByteArray whole;
    QByteArray block(65536, '\0');
    qint64 got = 0;
    // Reads at the current total length until read returns 0, which marks the end rather than an
    // error.
    while ((got = stream.value->read(whole.size(), block.data(), block.size())) > 0)
        whole += block.left(int(got));
    QCOMPARE(got, 0LL);
    QCOMPARE(whole, m_sound);
    // A read starting past the end returns 0 and does not set a failure.
    QCOMPARE(stream.value->read(m_sound.size() + 100, block.data(), 10), 0LL);
    QVERIFY(stream.value->failure().ok());
}

void TestSoundStream::countsWhatItReads_data()
{
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("furthest");
    const qint64 size = 3 * 1024 * 1024 + 17;
    QTest::newRow("nothing yet") << Reads{} << 0LL << 0LL;
    QTest::newRow("the head") << Reads{{0, 65536}} << 65536LL << 65536LL;
    QTest::newRow("on from the head") << Reads{{0, 65536}, {65536, 65536}} << 131072LL << 131072LL;
    // bytesRead sums what was copied (1000 + 1000 = 2000), while furthestRead keeps the largest
    // end offset reached (2000000 + 1000 = 2001000), even after reading back at the start.
    QTest::newRow("far in, then back") << Reads{{2000000, 1000}, {0, 1000}} << 2000LL << 2001000LL;
    // Only 100 bytes remain, so bytesRead is 100 and furthestRead stops at the sound's size.
    QTest::newRow("the tail, cut at the end") << Reads{{size - 100, 4096}} << 100LL << size;
    // A read past the end copies nothing and moves neither counter.
    QTest::newRow("past the end") << Reads{{size + 10, 4096}} << 0LL << 0LL;
}

void TestSoundStream::countsWhatItReads()
{
    QFETCH(Reads, reads);
    QFETCH(qint64, bytes);
    QFETCH(qint64, furthest);
    StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(m_db, QStringLiteral("A1"));
    QVERIFY(stream.ok());
    QByteArray block(65536, '\0');
    for (const auto &read : qAsConst(reads))
        QVERIFY(stream.value->read(read.first, block.data(), read.second) >= 0);
    QCOMPARE(stream.value->bytesRead(), bytes);
    QCOMPARE(stream.value->furthestRead(), furthest);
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
    // The failure message names the file that was asked for.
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
    // A missing or empty sound is not an error: the status is ok but there is no stream, so
    // callers must check the value as well as the status.
    QVERIFY(!stream.value);
}

// A program in the middle of writing the collection keeps it from being read: told as such, and
// read as usual once it is done.
void TestSoundStream::lockedByAnotherProgram()
{
    OtherProgram writer(m_db);
    // The exclusive transaction holds its lock until the COMMIT below.
    QCOMPARE(writer.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    const StoreResult<std::unique_ptr<SoundStream>> locked = SoundStream::open(m_db, QStringLiteral("A1"));
    QCOMPARE(locked.status.error, StoreError::Locked);
    QVERIFY(locked.status.message.contains(m_db));
    QVERIFY(!locked.value);
    QCOMPARE(writer.exec("COMMIT"), SQLITE_OK);
    const StoreResult<std::unique_ptr<SoundStream>> free = SoundStream::open(m_db, QStringLiteral("A1"));
    QVERIFY2(free.ok(), qPrintable(free.status.message));
    QVERIFY(free.value);
}

// While a stream is open no SQLite writer can commit a change to its file; the sound read is the
// one opened.
void TestSoundStream::keepsItsSoundFromWriters()
{
    const QString db = writeSounds(QStringLiteral("kept.db"), m_sound);
    QVERIFY(!db.isEmpty());
    StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(db, QStringLiteral("A1"));
    QVERIFY(stream.ok());
    OtherProgram writer(db);
    QCOMPARE(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    QCOMPARE(writer.exec("UPDATE audio SET Sound = zeroblob(100) WHERE Uin = 'A1'"), SQLITE_OK);
    // The mask keeps the primary result code from any extended one. The commit is refused as busy
    // because the open stream still holds its read lock, and the writer's transaction stays
    // pending.
    QCOMPARE(writer.exec("COMMIT") & 0xff, SQLITE_BUSY);
    QByteArray piece(4096, '\0');
    // The stream still reads the original bytes, not the 100 zero bytes the pending update wrote.
    QCOMPARE(stream.value->read(1000000, piece.data(), piece.size()), 4096LL);
    QCOMPARE(piece, m_sound.mid(1000000, 4096));
    QVERIFY(stream.value->failure().ok());
    // Destroying the stream releases its lock, which lets the pending commit through.
    stream.value.reset();
    QCOMPARE(writer.exec("COMMIT"), SQLITE_OK);
}

void TestSoundStream::changedWhileRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    QTest::newRow("left alone") << "none" << false;
    QTest::newRow("replaced by another edition") << "replace" << true;
    QTest::newRow("copied over in place") << "overwrite" << true;
    QTest::newRow("written to, same size") << "patch" << true;
    QTest::newRow("removed") << "remove" << true;
}

void TestSoundStream::changedWhileRead()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    const QString db = writeSounds(QStringLiteral("changing-%1.db").arg(change), m_sound);
    QVERIFY(!db.isEmpty());
    QByteArray other = m_sound;
    std::reverse(other.begin(), other.end());
    // A different collection whose A1 sound is m_sound reversed and cut to 500000 bytes, used as
    // the replacement for the "replace" and "overwrite" rows.
    const QString edition = writeSounds(QStringLiteral("edition-%1.db").arg(change), other.left(500000));
    QVERIFY(!edition.isEmpty());
    // Written long ago, as a collection is: any write now gives it another time.
    {
        QFile file(db);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    }
    StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(db, QStringLiteral("A1"));
    QVERIFY(stream.ok());
    QByteArray piece(65536, '\0');
    QCOMPARE(stream.value->read(0, piece.data(), piece.size()), 65536LL);

    if (change == QLatin1String("replace")) {
        // rename puts another file at the same path, while the stream is still reading from the
        // file it opened.
        QCOMPARE(std::rename(QFile::encodeName(edition).constData(), QFile::encodeName(db).constData()), 0);
    } else if (change == QLatin1String("overwrite")) {
        QFile from(edition);
        QFile to(db);
        // Truncates and rewrites the opened file itself, in place.
        QVERIFY(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(to.write(from.readAll()) > 0);
    } else if (change == QLatin1String("patch")) {
        QFile to(db);
        QVERIFY(to.open(QIODevice::ReadWrite));
        // Changes one byte in the middle, so the file keeps its size and only its contents and
        // modification time differ.
        QVERIFY(to.seek(to.size() / 2));
        QCOMPARE(to.write("x", 1), 1LL);
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(db));
    }

    // fileChanged reports the change before any further read is tried.
    QCOMPARE(stream.value->fileChanged(), changed);
    const qint64 got = stream.value->read(65536, piece.data(), piece.size());
    if (!changed) {
        QCOMPARE(got, 65536LL);
        QCOMPARE(piece, m_sound.mid(65536, 65536));
        QVERIFY(stream.value->failure().ok());
        return;
    }
    // Once the change is seen, read returns -1 and failure() holds Changed, with a message naming
    // the file.
    QCOMPARE(got, -1LL);
    QCOMPARE(stream.value->failure().error, StoreError::Changed);
    QVERIFY(stream.value->failure().message.contains(db));
    // Nothing more comes from a file that is not the one opened, the start included.
    QCOMPARE(stream.value->read(0, piece.data(), piece.size()), -1LL);
    // Failed reads add nothing, so only the first 65536 bytes are counted.
    QCOMPARE(stream.value->bytesRead(), 65536LL);
}

LOVENTA_TEST_APPLESS_MAIN(TestSoundStream)
#include "tst_soundstream.moc"
