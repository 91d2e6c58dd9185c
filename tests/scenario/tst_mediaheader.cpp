/*
 * Checks that the length read from a media file's own header matches what the media back-end
 * reports, and that crafted or damaged headers are refused rather than trusted. The helpers in the
 * anonymous namespace build byte images of MP4 boxes, Matroska elements and RIFF/AVI chunks, or
 * patch fields in real files made by the fixtures. The data functions turn those bytes into rows.
 * The test slots write each row's bytes into the one temporary folder m_dir and pass the path to
 * MediaHeader::durationMs or LengthReader::statedLength. A refused length shows as -1 or as the
 * AskDiscoverer outcome.
 */
#include <sys/stat.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "scenario/media/lengthreader.h"
#include "scenario/media/mediadiscoverer.h"
#include "scenario/media/mediaheader.h"
#include "store/timetext.h"
#include "testmain.h"

namespace {

// An MP4 box: a 32-bit big-endian size that counts its own eight header bytes, then the
// four-letter type, then the content. For example, box("mdat", "xxxx") is 12 bytes and states a
// size of 12.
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
        // Leading zero bytes of the id are dropped, but once one byte is written every later byte
        // is kept. So 0xEC gives one byte, 0x4282 two, 0x2AD7B1 three and 0x1A45DFA3 four.
        if (id >> shift || !bytes.isEmpty())
            bytes.append(char(id >> shift));
    }
    QByteArray size(8, '\0');
    // The top byte 0x01 marks a length eight bytes wide. With four content bytes the size reads 01
    // 00 00 00 00 00 00 04.
    qToBigEndian<quint64>(quint64(content.size()) | (quint64(1) << 56), size.data());
    return bytes + size + content;
}

QByteArray ebmlHead()
{
    // The head is 26 bytes: the inner element is 2 + 8 + 4 = 14 bytes and the outer one is 4 + 8 +
    // 14. The unknown-size rows rely on this to find the offsets of the size bytes.
    return element(0x1A45DFA3, element(0x4282, "webm"));
}

QByteArray segmentInfo(const QByteArray &fields)
{
    // Inside one segment come a "seek" element, a 16-byte zero filler, the information element
    // holding fields, and a "frames" element, in that order.
    return element(0x18538067, element(0x114D9B74, "seek") + element(0xEC, QByteArray(16, '\0')) +
                                   element(0x1549A966, fields) + element(0x1F43B675, "frames"));
}

QByteArray doubleOf(double value)
{
    QByteArray bytes(8, '\0');
    // The length field's content: a double of eight bytes, big-endian.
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
    // A 4-byte big-endian count of nanoseconds per tick, wrapped in its element.
    return element(0x2AD7B1, bytes);
}

// A movie header of version 0 stating duration in timescale units.
QByteArray mvhd(quint32 timescale, quint32 duration)
{
    // Version 0 content starts with version and flags in four bytes, then the creation and
    // modification times. That puts the time scale at offset 12 and the duration at offset 16, for
    // 100 bytes in all.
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
    // The version byte is set to 1. With 64-bit creation and modification times, the time scale
    // moves to offset 20 and the duration to offset 24.
    fields[0] = 1;
    qToBigEndian<quint32>(timescale, fields + 20);
    qToBigEndian<quint64>(duration, fields + 24);
    return box("mvhd", QByteArray(fields, sizeof fields));
}

// A RIFF chunk: its code, its size little-endian, its content padded to an even length.
QByteArray chunk(const char *id, const QByteArray &content)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(content.size()), bytes.data());
    // The size field keeps the unpadded length. For example, "frame" has five bytes, so the chunk
    // is 4 + 4 + 5 + 1 = 14 bytes.
    return QByteArray(id, 4) + bytes + content + (content.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray list(const char *type, const QByteArray &chunks)
{
    // The list's four-letter type is part of its content, so the LIST size counts it.
    return chunk("LIST", QByteArray(type, 4) + chunks);
}

QByteArray words(std::initializer_list<quint32> values, int size)
{
    // Words are written little-endian from the start of a zero-filled buffer of size bytes. Bytes
    // after the listed values stay zero.
    QByteArray bytes(size, '\0');
    int at = 0;
    for (const quint32 value : values) {
        qToLittleEndian<quint32>(value, bytes.data() + at);
        at += 4;
    }
    return bytes;
}

// The main header: microseconds per frame, and the frame count at its fifth word.
QByteArray avih(quint32 micros, quint32 frames)
{
    // Apart from the time per frame and the frame count, only one stream and a 160 by 120 picture
    // are set, at words 6, 8 and 9. The rest stays zero.
    return chunk("avih", words({micros, 0, 0, 0, frames, 0, 1, 0, 160, 120}, 56));
}

// A stream header: its type, then scale, rate, start and length at words 5 to 8.
QByteArray strl(const char *type, quint32 scale, quint32 rate, quint32 length)
{
    QByteArray header = words({0, 0, 0, 0, 0, scale, rate, 0, length}, 56);
    // The four-letter type overwrites word 0. The length stays at byte 32, the offset the
    // damaged-file rows patch. The format chunk is 40 zero bytes.
    header.replace(0, 4, QByteArray(type, 4));
    return list("strl", chunk("strh", header) + chunk("strf", QByteArray(40, '\0')));
}

QByteArray avi(const QByteArray &headers, const QByteArray &before = QByteArray())
{
    // Whatever before holds comes ahead of the header list, so rows can put padding or a frames
    // list first.
    const QByteArray body =
        QByteArray("AVI ") + before + list("hdrl", headers) + list("movi", chunk("00dc", "frame"));
    QByteArray size(4, '\0');
    // The RIFF size counts the body from "AVI " onward, not the eight bytes of "RIFF" and the size
    // itself.
    qToLittleEndian<quint32>(quint32(body.size()), size.data());
    return QByteArray("RIFF") + size + body;
}

// Patches a little-endian word at the given distance from the content of the first chunk of id.
QByteArray patched(QByteArray bytes, const char *id, int offset, std::function<quint32(quint32)> change)
{
    // Adding 8 skips the chunk's code and size, so offset 0 is its first content word and -4 is
    // its own size word. indexOf finds the first match, so in a file with several streams only the
    // first stream header is patched.
    const int at = bytes.indexOf(QByteArray(id, 4)) + 8 + offset;
    qToLittleEndian<quint32>(change(qFromLittleEndian<quint32>(bytes.constData() + at)), bytes.data() + at);
    return bytes;
}

// Sets the position of an Ogg stream's last page (the samples up to its end).
QByteArray lastPosition(QByteArray bytes, qint64 position)
{
    // In an Ogg page header, the capture pattern, version byte and header-type byte come first.
    // That puts the eight-byte little-endian granule position at offset 6 of the last page.
    qToLittleEndian<qint64>(position, bytes.data() + bytes.lastIndexOf("OggS") + 6);
    return bytes;
}

} // namespace

// Lets Outcome be a QTest data column and a QCOMPARE argument.
Q_DECLARE_METATYPE(LengthReader::Stated::Outcome)

class TestMediaHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsTheBackEnd_data();
    void sameAsTheBackEnd();
    void craftedHeaders_data();
    void craftedHeaders();
    void damagedFiles_data();
    void damagedFiles();
    void noRegularFile_data();
    void noRegularFile();

private:
    // One folder serves the whole test case. Rows overwrite their files by name, and the folder
    // and pipe of noRegularFile persist from row to row.
    QTemporaryDir m_dir;
};

void TestMediaHeader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The length read from the file itself is the text the media back-end gives for the same file.
void TestMediaHeader::sameAsTheBackEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("stated");
    // An empty codec makes the file with makeMedia, "film" with makeTestFilm, and any other codec
    // makes a tone in it.
    QTest::newRow("mp4") << "a.mp4" << QString() << true;
    QTest::newRow("m4a") << "a.m4a" << QString() << true;
    QTest::newRow("mkv") << "a.mkv" << QString() << true;
    QTest::newRow("webm") << "a.webm" << QString() << true;
    QTest::newRow("avi") << "a.avi" << QString() << true;
    QTest::newRow("avi with H.264 and a sound") << "film.avi"
                                                << "film" << true;
    QTest::newRow("wav") << "a.wav" << QString() << true;
    QTest::newRow("mp3") << "a.mp3" << QString() << true;
    QTest::newRow("ogg, vorbis") << "vorbis.ogg"
                                 << "libvorbis" << true;
    QTest::newRow("ogg, opus") << "opus.ogg"
                               << "libopus" << true;
    QTest::newRow("ogg, flac") << "flac.ogg"
                               << "flac" << true;
    // Here stated is false: the outcome must be AskDiscoverer, and no back-end comparison follows.
    QTest::newRow("transport stream asks the back-end") << "a.ts" << QString() << false;
    QTest::newRow("mpeg asks the back-end") << "a.mpg" << QString() << false;
}

void TestMediaHeader::sameAsTheBackEnd()
{
    QFETCH(QString, name);
    QFETCH(QString, codec);
    QFETCH(bool, stated);
    const QString path = m_dir.filePath(name);
    FilmSpec film;
    film.seconds = 3.5;
    // Each fixture returns an error text, which is empty on success.
    QCOMPARE(codec.isEmpty()                  ? makeMedia(path, 3.5)
             : codec == QLatin1String("film") ? makeTestFilm(path, film)
                                              : makeTone(path, 3.5, codec),
             QString());
    const LengthReader::Stated read = LengthReader::statedLength(path);
    QCOMPARE(read.outcome,
             stated ? LengthReader::Stated::Outcome::Stated : LengthReader::Stated::Outcome::AskDiscoverer);
    if (!stated)
        return;
    MediaDiscoverer discoverer;
    // Both lengths pass through sec2Timestr, so they need only agree as the displayed text does.
    // The 120000 goes to durationMs as it stands.
    QCOMPARE(sec2Timestr(double(read.milliseconds) / 1000.0),
             sec2Timestr(double(discoverer.durationMs(path, 120000)) / 1000.0));
}

void TestMediaHeader::craftedHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("duration");
    // The file-type box is 16 bytes: an 8-byte header and 8 bytes of content.
    const QByteArray ftyp = box("ftyp", QByteArray("isom\0\0\0\0", 8));
    QTest::newRow("plain") << ftyp + box("moov", mvhd(1000, 4500)) << qint64(4500);
    // Two hours in microseconds do not fit in 32 bits.
    QTest::newRow("version 1, 64-bit times")
        << ftyp + box("moov", mvhd64(1000000, quint64(7200) * 1000000)) << qint64(7200000);
    // A duration of all ones means the length is unknown, so the header states none.
    QTest::newRow("version 1, unknown length") << ftyp + box("moov", mvhd64(1000, ~quint64(0))) << qint64(-1);
    QTest::newRow("no movie box") << ftyp + box("mdat", "xxxx") << qint64(-1);
    // A time scale of 0 leaves no unit to divide the duration by.
    QTest::newRow("zero time scale") << ftyp + box("moov", mvhd(0, 4500)) << qint64(-1);
    QTest::newRow("unknown length") << ftyp + box("moov", mvhd(1000, 0xFFFFFFFFu)) << qint64(-1);
    // At a time scale of 1, 31,536,000 units are a year of seconds, so the length is refused as
    // too long.
    QTest::newRow("a year long") << ftyp + box("moov", mvhd(1, 365 * 24 * 3600)) << qint64(-1);
    QByteArray huge = box("moov", mvhd(1000, 4500));
    // The moov box's size field becomes 0x7FFFFFFF, far past the bytes written.
    qToBigEndian<quint32>(0x7FFFFFFF, huge.data());
    QTest::newRow("box past the end") << ftyp + huge << qint64(-1);
    // The file-type box (16 bytes), the moov header (8) and the mvhd header (8) take 32 bytes.
    // Cutting at 40 keeps only 8 bytes of mvhd content, so the time scale at byte 44 is lost.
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
    // Here the frames element comes ahead of the information, and the length after it is not used.
    QTest::newRow("matroska, frames before the information")
        << ebmlHead() + element(0x18538067, element(0x1F43B675, "frames") +
                                                element(0x1549A966, element(0x4489, doubleOf(4500.0))))
        << qint64(-1);
    // The 26-byte head, the 12-byte segment header and the 16-byte seek element end at byte 54.
    // Cutting at 60 therefore lands inside the 25-byte filler, before any information.
    QTest::newRow("matroska, cut short")
        << QByteArray(ebmlHead() + segmentInfo(element(0x4489, doubleOf(4500.0)))).left(60) << qint64(-1);
    QByteArray unknownSegment = ebmlHead() + segmentInfo(element(0x4489, doubleOf(4500.0)));
    // The segment's size bytes, all ones: a file still being written.
    unknownSegment.replace(ebmlHead().size() + 4, 8, QByteArray::fromHex("01ffffffffffffff"));
    QTest::newRow("matroska, segment of unknown size") << unknownSegment << qint64(4500);
    // Only a segment may leave its size open; information that does is not trusted.
    QByteArray unknownInfo =
        ebmlHead() + element(0x18538067, element(0x1549A966, element(0x4489, doubleOf(4500.0))));
    // Here the offset skips the head, the segment's id and size (4 + 8), and the information
    // element's 4-byte id.
    unknownInfo.replace(ebmlHead().size() + 4 + 8 + 4, 8, QByteArray::fromHex("01ffffffffffffff"));
    QTest::newRow("matroska, information of unknown size") << unknownInfo << qint64(-1);
    QTest::newRow("no EBML header") << segmentInfo(element(0x4489, doubleOf(4500.0))) << qint64(-1);

    const QByteArray film = strl("vids", 1, 25, 250);
    // 250 frames at 40,000 µs each make 10 s, or 10000 ms. The stream's 250 frames at a rate of 25
    // per scale of 1 agree with that.
    QTest::newRow("avi, 25 frames a second") << avi(avih(40000, 250) + film) << qint64(10000);
    // 29.97 frames a second: the main header rounds a frame's time to whole microseconds.
    QTest::newRow("avi, an hour at 29.97 frames a second")
        << avi(avih(33367, 107892) + strl("vids", 1001, 30000, 107892)) << qint64(3600032);
    QTest::newRow("avi, sound before the film")
        << avi(avih(40000, 250) + strl("auds", 1, 44100, 441000) + film) << qint64(10000);
    QTest::newRow("avi, padding before the headers")
        << avi(avih(40000, 250) + film, chunk("JUNK", QByteArray(100, '\0'))) << qint64(10000);
    QTest::newRow("avi of several parts, all counted")
        << avi(avih(40000, 100) + strl("vids", 1, 25, 1000) + list("odml", chunk("dmlh", words({1000}, 248))))
        << qint64(40000);
    QTest::newRow("avi of several parts, the first part counted only")
        << avi(avih(40000, 100) + strl("vids", 1, 25, 1000)) << qint64(-1);
    QTest::newRow("avi, no frames") << avi(avih(40000, 0) + strl("vids", 1, 25, 0)) << qint64(-1);
    QTest::newRow("avi, no time per frame") << avi(avih(0, 250) + film) << qint64(-1);
    // 2500 frames in the main header against 250 in the stream.
    QTest::newRow("avi, a main header that lies") << avi(avih(40000, 2500) + film) << qint64(-1);
    QTest::newRow("avi, a stream header that lies")
        << avi(avih(40000, 250) + strl("vids", 1, 25, 25)) << qint64(-1);
    QTest::newRow("avi, a stream without a rate")
        << avi(avih(40000, 250) + strl("vids", 1, 0, 250)) << qint64(-1);
    QTest::newRow("avi, a year long")
        << avi(avih(1000000, 365 * 24 * 3600) + strl("vids", 1, 1, 365 * 24 * 3600)) << qint64(-1);
    // Every count at its maximum gives a length far past any lesson.
    QTest::newRow("avi, the largest numbers")
        << avi(avih(0xFFFFFFFFu, 0xFFFFFFFFu) + strl("vids", 1, 1, 0xFFFFFFFFu)) << qint64(-1);
    // No stream of type vids, so there is no film whose frames could be counted.
    QTest::newRow("avi, sound only") << avi(avih(40000, 250) + strl("auds", 1, 25, 250)) << qint64(-1);
    QTest::newRow("avi, no main header") << avi(film) << qint64(-1);
    QTest::newRow("avi, frames before the headers")
        << avi(avih(40000, 250) + film, list("movi", chunk("00dc", "frame"))) << qint64(-1);
    // "RIFF", its size and "AVI " (12 bytes), the LIST header with "hdrl" (12) and the avih header
    // (8) end at byte 32. Cutting at 40 leaves two content words, so the frame count at content
    // byte 16 is gone.
    QTest::newRow("avi, cut inside its main header") << avi(avih(40000, 250) + film).left(40) << qint64(-1);
    QTest::newRow("avi, a chunk past the end")
        << patched(avi(avih(40000, 250) + film), "strh", -4, [](quint32) { return 0x7FFFFFF0u; })
        << qint64(-1);
}

void TestMediaHeader::craftedHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, duration);
    // Every row is written as crafted.mp4, whatever format its bytes hold, so the Matroska and AVI
    // rows are read by their content.
    const QString path = m_dir.filePath(QStringLiteral("crafted.mp4"));
    QVERIFY(writeFixtureFile(path, bytes));
    // An empty optional becomes -1, matching the rows that expect no length.
    QCOMPARE(MediaHeader::durationMs(path).value_or(-1), duration);
}

// Files made by ffmpeg and then damaged: a header cut short, a count of 0, a header the streams
// contradict, numbers past any lesson. None is trusted; the back-end is asked, or nothing at all
// for what is no regular file.
void TestMediaHeader::damagedFiles_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LengthReader::Stated::Outcome>("outcome");

    // This folder lives only for the data function. Each file's bytes are read into the rows
    // before the folder goes.
    QTemporaryDir made;
    const auto bytesOf = [&made](const QString &name, const QString &codec = QString()) {
        const QString path = made.filePath(name);
        const QString error = codec.isEmpty() ? makeMedia(path, 3.5) : makeTone(path, 3.5, codec);
        QFile file(path);
        // A lambda that returns bytes cannot fail a row with QVERIFY, so qFatal ends the run if a
        // fixture cannot be made.
        if (!error.isEmpty() || !file.open(QIODevice::ReadOnly))
            qFatal("could not make %s: %s", qPrintable(name), qPrintable(error));
        return file.readAll();
    };
    const auto ask = LengthReader::Stated::Outcome::AskDiscoverer;
    const QByteArray film = bytesOf(QStringLiteral("a.avi"));
    QTest::newRow("avi as made") << "a.avi" << film << LengthReader::Stated::Outcome::Stated;
    QTest::newRow("avi, header cut short") << "a.avi" << film.left(150) << ask;
    QTest::newRow("avi, a frame count of 0")
        << "a.avi" << patched(film, "avih", 16, [](quint32) { return 0u; }) << ask;
    QTest::newRow("avi, ten times the frames")
        << "a.avi" << patched(film, "avih", 16, [](quint32 n) { return n * 10; }) << ask;
    QTest::newRow("avi, a stream a tenth as long")
        << "a.avi" << patched(film, "strh", 32, [](quint32 n) { return n / 10; }) << ask;
    QTest::newRow("avi, the longest time per frame")
        << "a.avi" << patched(film, "avih", 0, [](quint32) { return 0xFFFFFFFFu; }) << ask;

    const QByteArray vorbis = bytesOf(QStringLiteral("a.ogg"), QStringLiteral("libvorbis"));
    QTest::newRow("ogg as made") << "a.ogg" << vorbis << LengthReader::Stated::Outcome::Stated;
    // 40 bytes end inside the first Ogg page.
    QTest::newRow("ogg, cut inside its first page") << "a.ogg" << vorbis.left(40) << ask;
    QTest::newRow("ogg, a last position past any lesson")
        << "a.ogg" << lastPosition(vorbis, qint64(1) << 60) << ask;
    QTest::newRow("ogg, no position on its last page") << "a.ogg" << lastPosition(vorbis, -1) << ask;
    const QByteArray flac = bytesOf(QStringLiteral("f.ogg"), QStringLiteral("flac"));
    QTest::newRow("flac in ogg as made") << "f.ogg" << flac << LengthReader::Stated::Outcome::Stated;
    // A last position of 0 leaves no count of samples.
    QTest::newRow("flac in ogg, no count and a last position of 0")
        << "f.ogg" << lastPosition(flac, 0) << ask;
    QTest::newRow("flac in ogg, a last position past any lesson")
        << "f.ogg" << lastPosition(flac, qint64(1) << 60) << ask;

    const QByteArray wav = bytesOf(QStringLiteral("a.wav"));
    QTest::newRow("wav, cut inside its header") << "a.wav" << wav.left(30) << ask;
    QTest::newRow("mp3, not a sound at all") << "a.mp3" << QByteArray("not a sound at all") << ask;
    QTest::newRow("mp4, not a film at all") << "a.mp4" << QByteArray("not a film at all") << ask;
    // An empty file named .mkv.
    QTest::newRow("empty") << "a.mkv" << QByteArray() << ask;
}

void TestMediaHeader::damagedFiles()
{
    QFETCH(QString, made);
    QFETCH(QByteArray, bytes);
    QFETCH(LengthReader::Stated::Outcome, outcome);
    // The prefix keeps the made file's extension, so each damaged file carries the name of its
    // format.
    const QString path = m_dir.filePath(QStringLiteral("damaged-") + made);
    QVERIFY(writeFixtureFile(path, bytes));
    const LengthReader::Stated read = LengthReader::statedLength(path);
    QCOMPARE(read.outcome, outcome);
    if (outcome == LengthReader::Stated::Outcome::Stated)
        QCOMPARE(sec2Timestr(double(read.milliseconds) / 1000.0), QStringLiteral("0:00:03"));
}

// What is no regular file is never opened: a named pipe would block the reader for good.
void TestMediaHeader::noRegularFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "gone.mp4";
    QTest::newRow("folder") << "folder.avi";
    QTest::newRow("named pipe") << "pipe.ogg";
}

void TestMediaHeader::noRegularFile()
{
    QFETCH(QString, name);
    // The folder and pipe are made on every row. mkpath accepts a folder that already exists.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.avi")));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.ogg"));
    // The exists check is needed because mkfifo fails on a path an earlier row already made.
    QVERIFY(QFileInfo::exists(pipe) || mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const LengthReader::Stated read = LengthReader::statedLength(m_dir.filePath(name));
    // All three paths give NotAFile.
    QCOMPARE(read.outcome, LengthReader::Stated::Outcome::NotAFile);
}

LOVENTA_TEST_MAIN(TestMediaHeader)
#include "tst_mediaheader.moc"
