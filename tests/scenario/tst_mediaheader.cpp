#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "scenario/durationprobe.h"
#include "scenario/mediaheader.h"
#include "store/timetext.h"

namespace {

QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(8 + content.size()), bytes.data());
    return bytes + QByteArray(type, 4) + content;
}

// A movie header of version 0 stating duration in timescale units.
QByteArray mvhd(quint32 timescale, quint32 duration)
{
    QByteArray fields(100, '\0');
    qToBigEndian<quint32>(timescale, fields.data() + 12);
    qToBigEndian<quint32>(duration, fields.data() + 16);
    return box("mvhd", fields);
}

// The same at version 1, whose times are 64 bits wide.
QByteArray mvhd64(quint32 timescale, quint64 duration)
{
    // Filled in a plain buffer: GCC cannot see the size of a fresh QByteArray and warns.
    char fields[112] = {};
    fields[0] = 1;
    qToBigEndian<quint32>(timescale, fields + 20);
    qToBigEndian<quint64>(duration, fields + 24);
    return box("mvhd", QByteArray(fields, sizeof fields));
}

} // namespace

class TestMediaHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsTheBackEnd_data();
    void sameAsTheBackEnd();
    void craftedHeaders_data();
    void craftedHeaders();

private:
    QTemporaryDir m_dir;
};

void TestMediaHeader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The length read from the header is the text the media back-end gives for the same file.
void TestMediaHeader::sameAsTheBackEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stated");
    QTest::newRow("mp4") << "a.mp4" << true;
    QTest::newRow("m4a") << "a.m4a" << true;
    QTest::newRow("mp3 asks the back-end") << "a.mp3" << false;
    QTest::newRow("webm asks the back-end") << "a.webm" << false;
}

void TestMediaHeader::sameAsTheBackEnd()
{
    QFETCH(QString, name);
    QFETCH(bool, stated);
    const QString path = m_dir.filePath(name);
    QCOMPARE(makeMedia(path, 3.5), QString());
    const std::optional<qint64> header = MediaHeader::durationMs(path);
    QCOMPARE(header.has_value(), stated);
    if (!stated)
        return;
    DurationProbe probe;
    probe.setTimeout(120000);
    QCOMPARE(sec2Timestr(double(*header) / 1000.0), probe.getDurationMedia(path));
}

void TestMediaHeader::craftedHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("duration");
    const QByteArray ftyp = box("ftyp", QByteArray("isom\0\0\0\0", 8));
    QTest::newRow("plain") << ftyp + box("moov", mvhd(1000, 4500)) << qint64(4500);
    // Two hours in microseconds do not fit in 32 bits.
    QTest::newRow("version 1, 64-bit times")
        << ftyp + box("moov", mvhd64(1000000, quint64(7200) * 1000000)) << qint64(7200000);
    QTest::newRow("version 1, unknown length") << ftyp + box("moov", mvhd64(1000, ~quint64(0))) << qint64(-1);
    QTest::newRow("no movie box") << ftyp + box("mdat", "xxxx") << qint64(-1);
    QTest::newRow("zero time scale") << ftyp + box("moov", mvhd(0, 4500)) << qint64(-1);
    QTest::newRow("unknown length") << ftyp + box("moov", mvhd(1000, 0xFFFFFFFFu)) << qint64(-1);
    QTest::newRow("a year long") << ftyp + box("moov", mvhd(1, 365 * 24 * 3600)) << qint64(-1);
    QByteArray huge = box("moov", mvhd(1000, 4500));
    qToBigEndian<quint32>(0x7FFFFFFF, huge.data());
    QTest::newRow("box past the end") << ftyp + huge << qint64(-1);
    QTest::newRow("cut short") << QByteArray(ftyp + box("moov", mvhd(1000, 4500))).left(40) << qint64(-1);
    QTest::newRow("no file-type box") << box("moov", mvhd(1000, 4500)) << qint64(-1);
}

void TestMediaHeader::craftedHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, duration);
    const QString path = m_dir.filePath(QStringLiteral("crafted.mp4"));
    QVERIFY(writeFixtureFile(path, bytes));
    QCOMPARE(MediaHeader::durationMs(path).value_or(-1), duration);
}

QTEST_MAIN(TestMediaHeader)
#include "tst_mediaheader.moc"
