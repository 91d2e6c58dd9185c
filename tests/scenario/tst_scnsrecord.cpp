/*
 * Tests ScnsRecord, which turns the codec's generic values into typed records, choosing the kind
 * by the integer in the first element: 0 collection, 1 file, 2 title, 3 question. fromValue and
 * fromFileValue sort each input into a record, an unknown type or a malformed entry. writeFile and
 * readFile add file errors, exact output bytes and keeping the previous file when a write fails.
 * resolvePath places a record's path against the scenario's folder.
 */
#include <csignal>

#include <sys/resource.h>

#include <QtTest>

#include "scenario/file/scnsrecord.h"
#include "scnsvalues.h"
#include "testmain.h"

// Registers Skip with the meta-type system so it can serve as a test data column.
Q_DECLARE_METATYPE(ScnsRecord::Skip)

using namespace ScnsValues;

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Writes raw bytes without going through the encoder, so a test can place damaged or foreign input
// on disk.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Holds one record of each kind plus a collection with only its UIN set; that last one checks that
// absent optional fields write and read back as absent.
QVector<ScnsRecord> everyType()
{
    QVector<ScnsRecord> records;
    records.append(ScnsRecord::Collection{S("prod-1"), 1, S("frag-7"), S("Фрагмент")});
    records.append(ScnsRecord::File{S("./Data/a.mp4"), 1, S("a")});
    records.append(ScnsRecord::Title{S("title-3"), S("Заголовок")});
    records.append(ScnsRecord::Question{2, S("Сколько?"), {S("1"), S("2")}, {S("2")}});
    ScnsRecord::Collection damaged;
    damaged.collectionUin = S("prod-1");
    records.append(damaged);
    return records;
}

} // namespace

class TestScnsRecord : public QObject
{
    Q_OBJECT

private slots:
    void fromValue_data();
    void fromValue();
    void toValueReadsBack();
    void fileOfMixedRecords();
    void writesTheExampleBytes();
    void readFileReasons_data();
    void readFileReasons();
    void failedWriteKeepsThePreviousFile();
    void writeIntoMissingFolderFails();
    void resolvePath_data();
    void resolvePath();
};

// type is the expected record type, or -1 where fromValue must return nothing and report the skip
// reason instead.
void TestScnsRecord::fromValue_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<ScnsRecord::Skip>("skip");
    QTest::addColumn<int>("type");

    using Skip = ScnsRecord::Skip;
    QTest::newRow("collection") << L({0, T("p"), 1, T("u"), T("n")}) << Skip::None << 0;
    QTest::newRow("collection with null item UIN")
        << L({0, T("p"), Value(), Value(), Value()}) << Skip::None << 0;
    QTest::newRow("collection of an unusual kind") << L({0, T("p"), 4, T("u"), T("n")}) << Skip::None << 0;
    QTest::newRow("file") << L({1, T("/a.mp4"), 2, T("n")}) << Skip::None << 1;
    QTest::newRow("title") << L({2, T("id"), T("text")}) << Skip::None << 2;
    QTest::newRow("question") << L({3, 1, T("q"), L({T("a"), T("b")}), L({T("a")})}) << Skip::None << 3;
    QTest::newRow("question without answers") << L({3, 1, T("q"), L({}), L({})}) << Skip::None << 3;
    QTest::newRow("extra elements ignored") << L({2, T("id"), T("text"), 99}) << Skip::None << 2;
    QTest::newRow("type 7") << L({7, T("x")}) << Skip::UnknownType << -1;
    QTest::newRow("type -1") << L({-1}) << Skip::UnknownType << -1;
    // A first element that is not an integer, whether text or a boolean, counts as an unknown type
    // rather than as malformed.
    QTest::newRow("type as text") << L({T("1"), T("/a.mp4"), 1, T("n")}) << Skip::UnknownType << -1;
    QTest::newRow("type true") << L({true, T("/a.mp4"), 1, T("n")}) << Skip::UnknownType << -1;
    // An empty record has no type at all and is counted as malformed, like known types whose
    // fields are short or of the wrong kind.
    QTest::newRow("empty record") << L({}) << Skip::Malformed << -1;
    QTest::newRow("collection one short") << L({0, T("p"), 1, T("u")}) << Skip::Malformed << -1;
    QTest::newRow("collection kind as text")
        << L({0, T("p"), T("1"), T("u"), T("n")}) << Skip::Malformed << -1;
    // A kind of 2**40 is an integer but does not fit an int, so the record is malformed.
    QTest::newRow("collection kind beyond int")
        << L({0, T("p"), qint64(1) << 40, T("u"), T("n")}) << Skip::Malformed << -1;
    QTest::newRow("file path null") << L({1, Value(), 1, T("n")}) << Skip::Malformed << -1;
    QTest::newRow("file kind true") << L({1, T("/a"), true, T("n")}) << Skip::Malformed << -1;
    QTest::newRow("title one short") << L({2, T("id")}) << Skip::Malformed << -1;
    QTest::newRow("question answers not texts")
        << L({3, 1, T("q"), L({T("a"), 2}), L({T("a")})}) << Skip::Malformed << -1;
    QTest::newRow("question good answers a text")
        << L({3, 1, T("q"), L({}), T("a")}) << Skip::Malformed << -1;
}

void TestScnsRecord::fromValue()
{
    QFETCH(Value, value);
    QFETCH(ScnsRecord::Skip, skip);
    QFETCH(int, type);
    ScnsRecord::Skip why = ScnsRecord::Skip::None;
    const std::optional<ScnsRecord> record = ScnsRecord::fromValue(value, &why);
    QCOMPARE(why, skip);
    QCOMPARE(record.has_value(), type >= 0);
    if (record) {
        QCOMPARE(int(record->type()), type);
        // What was taken is what gets written again, less any extra elements.
        Value::List expected = value.list();
        // Input elements beyond what toValue writes are trimmed before comparing; for example, the
        // title row with 99 appended compares only its first three elements.
        expected.resize(std::min<size_t>(expected.size(), record->toValue().list().size()));
        QVERIFY(record->toValue() == Value(expected));
    }
}

// Encodes every kind to bytes, decodes them as a scenario and reads the records back. For the
// lists to be equal, the damaged collection's missing fields must stay missing instead of becoming
// defaults.
void TestScnsRecord::toValueReadsBack()
{
    const QVector<ScnsRecord> records = everyType();
    const ScnsRecord::ReadResult back = ScnsRecord::fromFileValue(
        ScnsStream::decodeScenario(ScnsStream::encode(ScnsRecord::toFileValue(records))).value);
    QCOMPARE(back.error, Error::None);
    QVERIFY(back.records == records);
    const ScnsRecord::Collection damaged = back.records.last().collection();
    QVERIFY(!damaged.itemUin && !damaged.kind && !damaged.slotName);
}

// Of the four records, the type-7 record and the file lacking kind and name are counted but not
// kept, and the two titles keep their order. A top level that is not a list, or a list holding a
// non-list, fails as a whole.
void TestScnsRecord::fileOfMixedRecords()
{
    const Value file =
        L({L({2, T("a"), T("A")}), L({7, T("future")}), L({1, T("/x.png")}), L({2, T("b"), T("B")})});
    const ScnsRecord::ReadResult read = ScnsRecord::fromFileValue(file);
    QCOMPARE(read.error, Error::None);
    QCOMPARE(read.records.size(), 2);
    QCOMPARE(read.records[0].title().titleIdentifier, S("a"));
    QCOMPARE(read.records[1].title().titleIdentifier, S("b"));
    QCOMPARE(read.unknownTypes, 1);
    QCOMPARE(read.malformed, 1);

    QCOMPARE(ScnsRecord::fromFileValue(L({L({2, T("a"), T("A")}), T("loose")})).error, Error::NotListOfLists);
    QCOMPARE(ScnsRecord::fromFileValue(Value(3)).error, Error::NotListOfLists);
}

// Pins the exact bytes written for one file record and for no records, so any change in what the
// encoder emits breaks these comparisons. The empty file must also read back as an error-free
// empty scenario.
void TestScnsRecord::writesTheExampleBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.scns"));
    QVERIFY(ScnsRecord::writeFile(path, {ScnsRecord::File{S("./Data/a.mp4"), 1, S("a")}}).ok());
    QCOMPARE(readAll(path).toHex(' '),
             QByteArray("80 03 5d 71 00 5d 71 01 28 4b 01 58 0c 00 00 00 2e 2f 44 61 74 61 "
                        "2f 61 2e 6d 70 34 71 02 4b 01 58 01 00 00 00 61 71 03 65 61 2e"));
    QVERIFY(ScnsRecord::writeFile(path, {}).ok());
    QCOMPARE(readAll(path).toHex(' '), QByteArray("80 03 5d 71 00 2e"));
    const ScnsRecord::ReadResult read = ScnsRecord::readFile(path);
    QCOMPARE(read.error, Error::None);
    QVERIFY(read.records.isEmpty());
}

// The rows cover a good file, input holding a code the reader does not know, the first 40 bytes of
// a good file, and well-formed values that are not lists of lists.
void TestScnsRecord::readFileReasons_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Error>("error");

    QTest::newRow("written by us") << ScnsStream::encode(ScnsRecord::toFileValue(everyType())) << Error::None;
    QTest::newRow("object construction")
        << QByteArray::fromHex("800363706f7369780a73797374656d0a2e") << Error::UnknownCode;
    QTest::newRow("cut in the middle")
        << ScnsStream::encode(ScnsRecord::toFileValue(everyType())).left(40) << Error::Truncated;
    QTest::newRow("a list of integers") << ScnsStream::encode(L({1, 2})) << Error::NotListOfLists;
    QTest::newRow("a text") << ScnsStream::encode(T("x")) << Error::NotListOfLists;
}

void TestScnsRecord::readFileReasons()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Error, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.scns"));
    QVERIFY(writeAll(path, bytes));
    const ScnsRecord::ReadResult read = ScnsRecord::readFile(path);
    QCOMPARE(read.error, error);
    // A failed read returns no records and a message; a good read returns records and no message.
    QCOMPARE(read.records.isEmpty(), error != Error::None);
    QCOMPARE(read.message.isEmpty(), error == Error::None);

    // A file that does not exist fails at opening, before any decoding.
    QCOMPARE(ScnsRecord::readFile(dir.filePath(QStringLiteral("missing.scns"))).error, Error::OpenFailed);
}

void TestScnsRecord::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.scns"));
    QVERIFY(ScnsRecord::writeFile(path, everyType()).ok());
    const QByteArray before = readAll(path);

    // Running out of room half-way is the failure a teacher meets (a full stick); a file size limit
    // makes it happen even for root, for whom permissions would not.
    QVector<ScnsRecord> large;
    // 2000 titles of 100 characters each come to well over the 4096-byte limit set below, so the
    // write must fail part-way.
    for (int i = 0; i < 2000; ++i)
        large.append(ScnsRecord::Title{QStringLiteral("t%1").arg(i), QString(100, QLatin1Char('x'))});
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that going past the limit makes the write return an error instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ScnsStream::WriteResult write = ScnsRecord::writeFile(path, large);
    // The limit and the handler are restored before any QCOMPARE, which would return early on
    // failure and leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(write.error, Error::WriteFailed);
    QVERIFY(!write.message().isEmpty());
    // The old bytes are intact and no temporary file is left beside them.
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("s.scns")});
}

// Writing does not create a missing parent folder.
void TestScnsRecord::writeIntoMissingFolderFails()
{
    QTemporaryDir dir;
    const ScnsStream::WriteResult write =
        ScnsRecord::writeFile(dir.filePath(QStringLiteral("gone/s.scns")), everyType());
    QCOMPARE(write.error, Error::WriteFailed);
}

void TestScnsRecord::resolvePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("relative") << S("./Data/a.mp4") << S("/lessons/s.scns") << S("/lessons/Data/a.mp4");
    QTest::newRow("relative with backslash") << S(".\\b.png") << S("/x/s.scns") << S("/x/b.png");
    QTest::newRow("absolute untouched") << S("/media/a.mp4") << S("/lessons/s.scns") << S("/media/a.mp4");
    QTest::newRow("parent folder") << S("../a.mp4") << S("/lessons/s.scns") << S("/lessons/../a.mp4");
}

void TestScnsRecord::resolvePath()
{
    QFETCH(QString, path);
    QFETCH(QString, scenario);
    QFETCH(QString, resolved);
    QCOMPARE(ScnsRecord::resolvePath(path, scenario), resolved);
}

LOVENTA_TEST_GUILESS_MAIN(TestScnsRecord)
#include "tst_scnsrecord.moc"
