#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/mediaheader.h"
#include "store/timetext.h"
#include "testmain.h"

namespace {

QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(8 + content.size()), bytes.data());
    return bytes + QByteArray(type, 4) + content;
}

// A Matroska element with its size in eight bytes, as muxers write sizes they fill in later.
QByteArray element(quint32 id, const QByteArray &content)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (id >> shift || !bytes.isEmpty())
            bytes.append(char(id >> shift));
    }
    QByteArray size(8, '\0');
    qToBigEndian<quint64>(quint64(content.size()) | (quint64(1) << 56), size.data());
    return bytes + size + content;
}

QByteArray ebmlHead()
{
    return element(0x1A45DFA3, element(0x4282, "webm"));
}

QByteArray segmentInfo(const QByteArray &fields)
{
    return element(0x18538067, element(0x114D9B74, "seek") + element(0xEC, QByteArray(16, '\0')) +
                                   element(0x1549A966, fields) + element(0x1F43B675, "frames"));
}

QByteArray doubleOf(double value)
{
    QByteArray bytes(8, '\0');
    qToBigEndian<double>(value, bytes.data());
    return bytes;
}

QByteArray floatOf(float value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<float>(value, bytes.data());
    return bytes;
}

QByteArray scaleOf(quint32 nanoseconds)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(nanoseconds, bytes.data());
    return element(0x2AD7B1, bytes);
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
    QTest::newRow("mkv") << "a.mkv" << true;
    QTest::newRow("webm") << "a.webm" << true;
    QTest::newRow("mp3 asks the back-end") << "a.mp3" << false;
    QTest::newRow("transport stream asks the back-end") << "a.ts" << false;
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
    QString length;
    probe.getDurationMedia(path, [&length](const QString &read) { length = read; });
    QTRY_COMPARE_WITH_TIMEOUT(length, sec2Timestr(double(*header) / 1000.0), 120000);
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

    QTest::newRow("matroska, default scale")
        << ebmlHead() + segmentInfo(element(0x4489, doubleOf(4500.0))) << qint64(4500);
    QTest::newRow("matroska, a float in microseconds")
        << ebmlHead() + segmentInfo(scaleOf(1000) + element(0x4489, floatOf(4500000.0f))) << qint64(4500);
    QTest::newRow("matroska, no length stated") << ebmlHead() + segmentInfo(scaleOf(1000000)) << qint64(-1);
    QTest::newRow("matroska, a negative length")
        << ebmlHead() + segmentInfo(element(0x4489, doubleOf(-4500.0))) << qint64(-1);
    QTest::newRow("matroska, not a number")
        << ebmlHead() + segmentInfo(element(0x4489, doubleOf(std::nan("")))) << qint64(-1);
    QTest::newRow("matroska, a year long")
        << ebmlHead() + segmentInfo(element(0x4489, doubleOf(365.0 * 24 * 3600 * 1000))) << qint64(-1);
    QTest::newRow("matroska, zero scale")
        << ebmlHead() + segmentInfo(scaleOf(0) + element(0x4489, doubleOf(4500.0))) << qint64(-1);
    QTest::newRow("matroska, frames before the information")
        << ebmlHead() + element(0x18538067, element(0x1F43B675, "frames") +
                                                element(0x1549A966, element(0x4489, doubleOf(4500.0))))
        << qint64(-1);
    QTest::newRow("matroska, cut short")
        << QByteArray(ebmlHead() + segmentInfo(element(0x4489, doubleOf(4500.0)))).left(60) << qint64(-1);
    QByteArray unknownSegment = ebmlHead() + segmentInfo(element(0x4489, doubleOf(4500.0)));
    // The segment's size bytes, all ones: a file still being written.
    unknownSegment.replace(ebmlHead().size() + 4, 8, QByteArray::fromHex("01ffffffffffffff"));
    QTest::newRow("matroska, segment of unknown size") << unknownSegment << qint64(4500);
    // Only a segment may leave its size open; information that does is not trusted.
    QByteArray unknownInfo =
        ebmlHead() + element(0x18538067, element(0x1549A966, element(0x4489, doubleOf(4500.0))));
    unknownInfo.replace(ebmlHead().size() + 4 + 8 + 4, 8, QByteArray::fromHex("01ffffffffffffff"));
    QTest::newRow("matroska, information of unknown size") << unknownInfo << qint64(-1);
    QTest::newRow("no EBML header") << segmentInfo(element(0x4489, doubleOf(4500.0))) << qint64(-1);
}

void TestMediaHeader::craftedHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, duration);
    const QString path = m_dir.filePath(QStringLiteral("crafted.mp4"));
    QVERIFY(writeFixtureFile(path, bytes));
    QCOMPARE(MediaHeader::durationMs(path).value_or(-1), duration);
}

LOVENTA_TEST_MAIN(TestMediaHeader)
#include "tst_mediaheader.moc"
