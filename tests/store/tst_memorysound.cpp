/*
 * Checks that MemorySound::copy reads a stated number of bytes from any QIODevice into a sound
 * that can be opened by a plain file path. The file at that path must have the source's size and
 * bytes. initTestCase writes one collection holding a large random audio blob, and the first data
 * row of opensAsAFile reads it back through SoundStream; the other tests copy short QBuffers.
 * Further tests tie the path's existence to the last shared_ptr holder, check that writing through
 * the path does not alter the bytes, and expect a source shorter than the stated size to fail.
 */
#include <QBuffer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "store/memorysound.h"
#include "store/soundstream.h"
#include "testmain.h"

// A sound copied out of its blob into memory, opened by path as the media back-end opens a file.
class TestMemorySound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensAsAFile_data();
    void opensAsAFile();
    void goneWithItsLastHolder();
    void cannotBeChanged();
    void shortSource();

private:
    QTemporaryDir m_dir;
    QString m_db;
    // The random sound stored as audio "A1"; the large data row compares its copy against these
    // bytes.
    QByteArray m_sound;
};

void TestMemorySound::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 3 MiB plus 17 bytes, so the size is not a multiple of four: fillRange below writes 786436
    // words, that is 3145744 bytes, and never touches the last byte.
    m_sound.resize(3 * 1024 * 1024 + 17);
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(m_sound.data()), m_sound.size() / 4);
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Звуки");
    c.audios = {{QStringLiteral("A1"), QStringLiteral("Пение"), {}, {}, {}, {}, m_sound, {}}};
    m_db = m_dir.filePath(QStringLiteral("sounds.db"));
    QCOMPARE(writeCollection(m_db, c), QString());
}

void TestMemorySound::opensAsAFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A null array marks the row that takes its bytes from the stored blob; the empty but non-null
    // "" of the last row stays a zero-byte source.
    QTest::newRow("a blob of thousands of pages") << QByteArray();
    QTest::newRow("a few bytes") << QByteArray("ID3 and a little more");
    QTest::newRow("nothing") << QByteArray("");
}

void TestMemorySound::opensAsAFile()
{
    QFETCH(QByteArray, bytes);
    StoreResult<std::shared_ptr<const MemorySound>> sound;
    if (bytes.isNull()) {
        bytes = m_sound;
        StoreResult<std::unique_ptr<SoundStream>> stream = SoundStream::open(m_db, QStringLiteral("A1"));
        QVERIFY2(stream.ok(), qPrintable(stream.status.message));
        // Copies exactly as many bytes as the stream reports.
        sound = MemorySound::copy(*stream.value, stream.value->size());
    } else {
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        sound = MemorySound::copy(buffer, bytes.size());
    }
    QVERIFY2(sound.ok(), qPrintable(sound.status.message));
    QCOMPARE(sound.value->size(), qint64(bytes.size()));
    const QFileInfo info(sound.value->path());
    QVERIFY(info.isFile());
    QCOMPARE(info.size(), qint64(bytes.size()));
    QFile file(sound.value->path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // Read from the end first, as a player reads a sound's tags.
    if (bytes.size() > 128) {
        // Skipped for sources of 128 bytes or less; for the blob the seek lands at 3145745 - 128 =
        // 3145617.
        QVERIFY(file.seek(bytes.size() - 128));
        QCOMPARE(file.read(128), bytes.right(128));
    }
}

void TestMemorySound::goneWithItsLastHolder()
{
    QByteArray bytes("a short sound");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    StoreResult<std::shared_ptr<const MemorySound>> sound = MemorySound::copy(buffer, bytes.size());
    QVERIFY(sound.ok());
    const QString path = sound.value->path();
    // A second holder keeps the sound alive after the first is reset, so the file must still
    // exist.
    std::shared_ptr<const MemorySound> holder = sound.value;
    sound.value.reset();
    QVERIFY(QFileInfo(path).isFile());
    // What was opened while it lived stays readable after it is gone.
    QFile opened(path);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    // Dropping the last holder removes the path, yet the QFile opened earlier still reads every
    // byte.
    holder.reset();
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(opened.readAll(), bytes);
}

void TestMemorySound::cannotBeChanged()
{
    QByteArray bytes("the sound as it was read");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    StoreResult<std::shared_ptr<const MemorySound>> sound = MemorySound::copy(buffer, bytes.size());
    QVERIFY(sound.ok());
    QFile file(sound.value->path());
    // Opening for writing may fail outright; if it succeeds, the written bytes must not reach the
    // file.
    if (file.open(QIODevice::ReadWrite)) {
        file.write("changed");
        QVERIFY(!file.flush());
    }
    file.close();
    QFile again(sound.value->path());
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
}

void TestMemorySound::shortSource()
{
    QByteArray bytes("only this much");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // Asks for 100 bytes more than the buffer holds, so the copy must end with QueryFailed and no
    // value.
    const StoreResult<std::shared_ptr<const MemorySound>> sound =
        MemorySound::copy(buffer, bytes.size() + 100);
    QCOMPARE(sound.status.error, StoreError::QueryFailed);
    QVERIFY(!sound.value);
}

LOVENTA_TEST_APPLESS_MAIN(TestMemorySound)
#include "tst_memorysound.moc"
