/*
 * Checks the stateless helpers of SlotBuilder and ScnsRules using Qt Test's data-driven rows: each
 * _data slot fills a table, and its partner slot runs once per row, fetching that row's columns.
 * The tests cover how a path maps to a file kind and slot name, how raw bytes are decoded to text,
 * how a text file is read under a size limit and turned into a slot, and what a slot for a missing
 * or huge media file holds. They also cover the rules for title identifiers, dialog start folders
 * and title trimming.
 */
#include <sys/stat.h>

#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include "collectionfixture.h"
#include "scenario/list/scnsrules.h"
#include "scenario/media/slotbuilder.h"
#include "store/itemroles.h"
#include "testmain.h"

using SlotBuilder::FileKind;
// Both enums are used as QTest columns and fetched with QFETCH, which needs them registered as
// metatypes.
Q_DECLARE_METATYPE(SlotBuilder::FileKind)
Q_DECLARE_METATYPE(SlotBuilder::TextFile::Error)

class TestSlotBuilder : public QObject
{
    Q_OBJECT

private slots:
    void fileKind_data();
    void fileKind();
    void decodeText_data();
    void decodeText();
    void readTextFile_data();
    void readTextFile();
    void missingFile_data();
    void missingFile();
    void pictureIcon();
    void titleIdentifier();
    void dialogFolder_data();
    void dialogFolder();
    void titleCut_data();
    void titleCut();
};

// Each row gives a path, the kind it must map to, and the slot name taken from it.
void TestSlotBuilder::fileKind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("name");
    // The extension is matched without regard to case, as the WEBM, VOB and TXT rows show.
    QTest::newRow("upper-case webm") << "/m/clip.WEBM" << FileKind::Video << "clip";
    QTest::newRow("transport stream") << "/m/a.ts" << FileKind::Video << "a";
    QTest::newRow("vob") << "/m/VTS_01.VOB" << FileKind::Video << "VTS_01";
    // Some common extensions, such as jpeg, tiff and mpeg, are deliberately left unrecognised and
    // give FileKind::None.
    QTest::newRow("jpeg is no image here") << "/m/photo.jpeg" << FileKind::None << "photo";
    QTest::newRow("tiff neither") << "/m/scan.tiff" << FileKind::None << "scan";
    QTest::newRow("mpeg neither") << "/m/old.mpeg" << FileKind::None << "old";
    QTest::newRow("png") << "/m/x.png" << FileKind::Image << "x";
    QTest::newRow("svg") << "/m/x.svg" << FileKind::Image << "x";
    QTest::newRow("m4a") << "/m/song.m4a" << FileKind::Audio << "song";
    QTest::newRow("ogg") << "/m/song.ogg" << FileKind::Audio << "song";
    QTest::newRow("htm") << "/m/page.htm" << FileKind::Html << "page";
    QTest::newRow("html") << "/m/page.html" << FileKind::Html << "page";
    QTest::newRow("text") << "/m/note.TXT" << FileKind::Text << "note";
    QTest::newRow("scenario") << "/m/lesson.scns" << FileKind::Scenario << "lesson";
    // Only the last extension is dropped, so "a.b.mp4" keeps "a.b" as its name.
    QTest::newRow("two dots keep the first") << "/m/a.b.mp4" << FileKind::Video << "a.b";
    // A name with no dot gives no kind and keeps the whole file name.
    QTest::newRow("no extension") << "/m/README" << FileKind::None << "README";
}

void TestSlotBuilder::fileKind()
{
    QFETCH(QString, path);
    QFETCH(FileKind, kind);
    QFETCH(QString, name);
    QCOMPARE(SlotBuilder::fileKind(path), kind);
    QCOMPARE(SlotBuilder::fileSlotName(path), name);
}

// Each row pairs raw file bytes with the text decodeText must return.
void TestSlotBuilder::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString russian = QString::fromUtf8("Привет, мир");
    QTest::newRow("UTF-8") << russian.toUtf8() << russian;
    // The three byte order mark bytes are stripped, so the text equals the row without them.
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBF") + russian.toUtf8() << russian;
    // The bytes are not valid UTF-8 here, so decoding must fall back to Windows-1251 to get the
    // same Russian text back.
    QTest::newRow("Windows-1251") << QTextCodec::codecForName("Windows-1251")->fromUnicode(russian)
                                  << russian;
    // Both CRLF and a lone CR become LF.
    QTest::newRow("Windows line ends") << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("old Mac line ends") << QByteArray("a\rb") << "a\nb";
    // Empty bytes give an empty string, not a null error.
    QTest::newRow("empty") << QByteArray() << "";
}

void TestSlotBuilder::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(SlotBuilder::decodeText(bytes), text);
}

// Each row names a kind of file to create at the path and the error readTextFile must report for
// it.
void TestSlotBuilder::readTextFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SlotBuilder::TextFile::Error>("error");
    QTest::newRow("text") << "text" << SlotBuilder::TextFile::Error::None;
    // The limit is inclusive: a file of exactly 4096 bytes reads, while one of 4097 bytes is
    // rejected.
    QTest::newRow("exactly the limit") << "limit" << SlotBuilder::TextFile::Error::None;
    QTest::newRow("one byte more") << "large" << SlotBuilder::TextFile::Error::TooLarge;
    QTest::newRow("missing") << "missing" << SlotBuilder::TextFile::Error::Missing;
    // A FIFO and a folder both exist at the path but are not regular files, and both must give
    // NotAFile.
    QTest::newRow("named pipe") << "pipe" << SlotBuilder::TextFile::Error::NotAFile;
    QTest::newRow("folder") << "folder" << SlotBuilder::TextFile::Error::NotAFile;
}

void TestSlotBuilder::readTextFile()
{
    QFETCH(QString, kind);
    QFETCH(SlotBuilder::TextFile::Error, error);
    // A new temporary folder for each row, so the path note.txt never already exists.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    const qint64 limit = 4096;
    if (kind == QLatin1String("pipe")) {
        // mkfifo, from sys/stat.h, creates a named pipe at the path with owner read and write
        // rights; 0 means it succeeded.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("note.txt")));
    } else if (kind != QLatin1String("missing")) {
        // The QFile lives only inside this block, so it is closed and its bytes flushed before
        // readTextFile opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "limit" writes 4096 bytes, "large" writes 4097, and the plain "text" row writes 5.
        const qint64 size = kind == QLatin1String("limit")   ? limit
                            : kind == QLatin1String("large") ? limit + 1
                                                             : 5;
        file.write(QByteArray(int(size), 'a'));
    }
    const SlotBuilder::TextFile read = SlotBuilder::readTextFile(path, limit);
    QCOMPARE(read.error, error);
    // Only a successful read is required to carry text; failed reads are checked by their error
    // alone.
    if (error == SlotBuilder::TextFile::Error::None)
        QVERIFY(!read.text.isEmpty());
    // A slot is built even from a failed read. It never gets an FOU role, and it is marked
    // unavailable (1) only when the file is missing; too large, pipe and folder all leave
    // available at 0.
    const auto slot = SlotBuilder::textFileSlot(path, read);
    QVERIFY(!slot->data(Role::FOU).isValid());
    QCOMPARE(slot->data(Role::available).toInt(), kind == QLatin1String("missing") ? 1 : 0);
}

void TestSlotBuilder::missingFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("duration");
    // Sound and video slots get a zero duration in both dtime and TimeOut, while a picture gets
    // none (an invalid QVariant).
    QTest::newRow("sound") << "x.mp3" << int(Kind::AudioFragment) << QVariant(QStringLiteral("0:00:00"));
    QTest::newRow("video") << "x.mp4" << int(Kind::VideoFragment) << QVariant(QStringLiteral("0:00:00"));
    QTest::newRow("picture") << "x.png" << int(Kind::Image) << QVariant();
}

void TestSlotBuilder::missingFile()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QVariant, duration);
    // The folder /nonexistent is relied on to be absent, so every row builds a slot for a missing
    // file.
    const QString path = QStringLiteral("/nonexistent/") + file;
    const auto slot = SlotBuilder::fileSlot(path, kind);
    QCOMPARE(slot->text(), QStringLiteral("x"));
    QCOMPARE(slot->data(Role::available).toInt(), 1);
    // The status tip is the slot name, a space, the full path, then a fixed Russian suffix that
    // marks the file as not available.
    QCOMPARE(slot->statusTip(), QStringLiteral("x ") + path + QString::fromUtf8(" (не доступен)"));
    QCOMPARE(slot->data(Role::dtime), duration);
    QCOMPARE(slot->data(Role::TimeOut), duration);
    QCOMPARE(slot->data(Role::UIN).toString(), path);
    QCOMPARE(slot->data(Role::FOU).toInt(), 1);
    // A missing file's slot can be selected and dragged but not edited.
    QCOMPARE(slot->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
}

void TestSlotBuilder::pictureIcon()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // picture() comes from the fixture and returns the encoded bytes of a 1200 by 600 PNG.
    file.write(picture(1200, 600, "PNG", Qt::blue));
    file.close();
    const auto slot = SlotBuilder::fileSlot(path, Kind::Image);
    QCOMPARE(slot->data(Role::available).toInt(), 0);
    QCOMPARE(slot->statusTip(), QStringLiteral("big"));
    const QList<QSize> sizes = slot->icon().availableSizes();
    // The icon is scaled to fit within 300 pixels with its proportions kept: 1200 by 600 divided
    // by 4 gives 300 by 150.
    QCOMPARE(sizes.value(0), QSize(300, 150));

    // A header that promises 60000 x 60000 pixels: the slot is made, without an icon.
    QByteArray bytes = picture(1, 1, "PNG", Qt::blue);
    // indexOf finds the chunk type "IHDR". The width follows it at offset +4, the height at +8,
    // and the CRC at +17, after the 4 type bytes and 13 data bytes.
    const int type = bytes.indexOf("IHDR");
    // Writes value big-endian at offset at; for example, 60000 is 0x0000EA60 and becomes the bytes
    // 00 00 EA 60.
    auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(type + 4, 60000);
    put(type + 8, 60000);
    // The chunk's CRC-32 covers its type and its 13 bytes of data.
    quint32 crc = 0xFFFFFFFF;
    // A bitwise CRC-32 over bytes type to type+16, using the reflected polynomial. 0 - (crc & 1)
    // is all ones when the low bit is set and zero otherwise, so the polynomial is XORed only for
    // set bits.
    for (int i = type; i < type + 17; ++i) {
        crc ^= quint8(bytes.at(i));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    // The final inversion completes the CRC, so readers accept the altered header as valid.
    put(type + 17, ~crc);
    const QString bombPath = dir.filePath(QStringLiteral("bomb.png"));
    QFile bombFile(bombPath);
    QVERIFY(bombFile.open(QIODevice::WriteOnly));
    bombFile.write(bytes);
    bombFile.close();
    // Confirms that Qt reads the forged header and reports the huge size; without this, the null
    // icon below could just come from a broken file.
    QCOMPARE(QImageReader(bombPath).size(), QSize(60000, 60000));
    const auto bombSlot = SlotBuilder::fileSlot(bombPath, Kind::Image);
    QCOMPARE(bombSlot->text(), QStringLiteral("bomb"));
    // The slot still gets its name, but no icon is made for a picture this large.
    QVERIFY(bombSlot->icon().isNull());
}

void TestSlotBuilder::titleIdentifier()
{
    // A fixed seed makes the identifiers the same on every run. Both calls draw from one
    // generator, so the second continues where the first stopped.
    QRandomGenerator random(7);
    const QString first = ScnsRules::titleIdentifier([&random](quint32 n) { return random.bounded(n); });
    const QString second = ScnsRules::titleIdentifier([&random](quint32 n) { return random.bounded(n); });
    QCOMPARE(first.size(), 25);
    QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{25}$")).match(first).hasMatch());
    // Two draws from the same generator must not give the same identifier.
    QVERIFY(first != second);
}

// The open and save dialogs start where a teacher can save: never in an installed program's
// read-only folder.
void TestSlotBuilder::dialogFolder_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("expected");

    // Static, so the folder and its file outlive this function; the rows only hold paths, which
    // dialogFolder() uses later.
    static QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("file"));
    writeFixtureFile(file, "x");
    const QString documents = QStringLiteral("/home/teacher/Documents");
    // A remembered folder that exists wins, even though the program folder given is a different
    // path.
    QTest::newRow("the folder last saved in")
        << dir.path() << dir.path() + QStringLiteral("/x") << dir.path();
    QTest::newRow("the program's folder, writable") << QString() << dir.path() << dir.path();
    // A path below a file can never be a folder, so the documents folder given as the fallback is
    // returned.
    QTest::newRow("the program's folder missing") << QString() << file + QStringLiteral("/sub") << documents;
    // A program folder that is really a file is rejected in the same way.
    QTest::newRow("a file, not a folder") << QString() << file << documents;
}

void TestSlotBuilder::dialogFolder()
{
    QFETCH(QString, remembered);
    QFETCH(QString, programFolder);
    QFETCH(QString, expected);
    QCOMPARE(ScnsRules::dialogFolder(remembered, programFolder, QStringLiteral("/home/teacher/Documents")),
             expected);
}

void TestSlotBuilder::titleCut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("slashes and stars") << "a/b*c\\d"
                                       << "abcd";
    // The cut keeps 255 characters as they are. Any longer title keeps its first 255 and gets
    // "..." appended, so 256 and 400 characters both give 258.
    QTest::newRow("255 characters stay") << QString(255, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
    QTest::newRow("256 are cut") << QString(256, QLatin1Char('x'))
                                 << QString(255, QLatin1Char('x')) + QStringLiteral("...");
    QTest::newRow("400 are cut") << QString(400, QLatin1Char('x'))
                                 << QString(255, QLatin1Char('x')) + QStringLiteral("...");
}

void TestSlotBuilder::titleCut()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // The forbidden characters are dropped first, then the length cut is applied.
    QCOMPARE(ScnsRules::cutTitle(ScnsRules::dropTitleChars(typed)), kept);
}

// The moc file is included because the Q_OBJECT class is declared in this source file.
LOVENTA_TEST_MAIN(TestSlotBuilder)
#include "tst_slotbuilder.moc"
