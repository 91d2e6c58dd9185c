/*
 * Runs the scenario command-line tool as a separate process and checks its write, dump, pack and
 * check commands through exit codes, standard output, error text and the files they leave. write
 * turns JSON input into a scenario file and must leave no file when it refuses. dump must print
 * JSON that write turns back into identical bytes. pack gathers a scenario's media into a folder
 * named after it, and check lists the records that will not play. Fixtures are built in a
 * temporary directory with ScnsStream and the collection helpers.
 */
#include <QSettings>
#include <QtTest>

#include "collectionfixture.h"
#include "processrun.h"
#include "scenario/file/scnsstream.h"
#include "scnsvalues.h"
#include "store/settingskeys.h"
#include "testmain.h"

using namespace ScnsValues;

namespace {

// Runs the tool whose path SCNS_TOOL holds, with the given arguments; input is what write reads as
// its JSON.
ProcessRun tool(const QStringList &args, const QByteArray &input = QByteArray())
{
    return runProcess(QStringLiteral(SCNS_TOOL), args, input);
}

} // namespace

class TestScnsTool : public QObject
{
    Q_OBJECT

private slots:
    void dumpThenWriteGivesTheSameBytes_data();
    void dumpThenWriteGivesTheSameBytes();
    void writeRefuses_data();
    void writeRefuses();
    void dumpOfUnreadableFile();
    void pack_data();
    void pack();
    void check();
};

void TestScnsTool::dumpThenWriteGivesTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("no records") << QByteArray("[]");
    QTest::newRow("example") << QByteArray(R"([[1, "./Data/a.mp4", 1, "a"]])");
    QTest::newRow("every type and null") << QByteArray(
        R"([[0, "p", null, null, null], [1, "/a.png", 3, "n"], [2, "id", "Заголовок"], [3, 1, "q", ["a", "b"], ["a"]]])");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the round trip shows
    // integers are not passed through doubles.
    QTest::newRow("big integers and booleans") << QByteArray(
        R"([[7, 9223372036854775808, -1180591620717411303424, 9007199254740993, true, false, -0]])");
    QTest::newRow("escapes and lone surrogates")
        << QByteArray(R"([[2, "q\"b\\s\n\t\u0001", "a\ud800b\udfff\ud83d\ude00 \/"]])");
    // Quoted digits stay text and are not turned into integers.
    QTest::newRow("numeric-looking text stays text")
        << QByteArray(R"([[0, "12345678901234567890", 1, "1", "x"]])");
}

void TestScnsTool::dumpThenWriteGivesTheSameBytes()
{
    QFETCH(QByteArray, json);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.scns"));
    const QString second = dir.filePath(QStringLiteral("second.scns"));

    // The bytes of two writes are compared, not the JSON text, so dump is free to format its
    // output in any way.
    const ProcessRun written = tool({QStringLiteral("write"), first}, json);
    QVERIFY2(written.exitCode == 0, written.err.constData());
    const ProcessRun dumped = tool({QStringLiteral("dump"), first});
    QCOMPARE(dumped.exitCode, 0);
    QVERIFY(tool({QStringLiteral("write"), second}, dumped.out).exitCode == 0);
    QCOMPARE(readAll(second).toHex(' '), readAll(first).toHex(' '));
    // The dump is one array of arrays, holding what the input held.
    const ScnsStream::ReadResult read = ScnsStream::readFile(first);
    QCOMPARE(read.error, ScnsStream::Error::None);
    QCOMPARE(read.value.list().size(), QJsonDocument::fromJson(json).array().size());
}

void TestScnsTool::writeRefuses_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("reason");

    // reason is a substring the error output must contain, not the whole message.
    QTest::newRow("fraction") << QByteArray("[[1, 2.5]]") << QByteArray("only integers");
    QTest::newRow("exponent") << QByteArray("[[1e3]]") << QByteArray("only integers");
    QTest::newRow("object") << QByteArray(R"([{"a": 1}])") << QByteArray("objects");
    QTest::newRow("not a list of lists") << QByteArray("[[1], 2]") << QByteArray("array of arrays");
    QTest::newRow("a bare list") << QByteArray("[1, 2]") << QByteArray("array of arrays");
    QTest::newRow("cut short") << QByteArray("[[1, \"a\"") << QByteArray("line 1, column 9");
    QTest::newRow("bad escape") << QByteArray("[[1,\n \"a\\q\"]]") << QByteArray("line 2, column 6");
    QTest::newRow("trailing text") << QByteArray("[[1]] x") << QByteArray("after the records");
    QTest::newRow("not UTF-8") << QByteArray("[[\"\xff\"]]") << QByteArray("not UTF-8");
    // 700 nines is larger than the format can hold, so it is refused instead of being cut down.
    QTest::newRow("integer beyond the format")
        << "[[" + QByteArray(700, '9') + "]]" << QByteArray("too large");
    // 100 nested arrays go beyond the depth limit.
    QTest::newRow("too deep") << QByteArray(100, '[') + QByteArray(100, ']') << QByteArray("too deep");
    QTest::newRow("empty input") << QByteArray() << QByteArray("unexpected end");
}

void TestScnsTool::writeRefuses()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.scns"));
    const ProcessRun run = tool({QStringLiteral("write"), path}, json);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(reason), run.err.constData());
    // A refused write must not leave even an empty or partial file behind.
    QVERIFY(!QFile::exists(path));
}

void TestScnsTool::dumpOfUnreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.scns"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("80035d71005d710128")); // cut after MARK
    file.close();
    const ProcessRun run = tool({QStringLiteral("dump"), path});
    QCOMPARE(run.exitCode, 1);
    // Nothing may reach standard output when the file cannot be read, so a pipe never receives
    // half a dump.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("ends before STOP"), run.err.constData());
    // A file that does not exist fails with the same exit code as a damaged one.
    QCOMPARE(tool({QStringLiteral("dump"), dir.filePath(QStringLiteral("missing.scns"))}).exitCode, 1);
}

namespace {

// Where --clear stands on the command line, if anywhere.
enum Clear { NoClear, ClearAfter, ClearFirst };

} // namespace

void TestScnsTool::pack_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<bool>("stray");
    QTest::addColumn<int>("clear");
    QTest::addColumn<bool>("packedBlocked"); // a folder where the packed scenario goes
    QTest::addColumn<int>("exitCode");
    // Exit code 0 means every file was copied, 2 means the package was written with some media
    // missing, 3 means the destination media folder already held files, and 1 is any other
    // failure.
    QTest::newRow("every file copied") << "lesson.scns" << false << false << int(NoClear) << false << 0;
    QTest::newRow("a file missing") << "lesson.scns" << true << false << int(NoClear) << false << 2;
    QTest::newRow("media folder holds files") << "lesson.scns" << false << true << int(NoClear) << false << 3;
    QTest::newRow("cleared") << "lesson.scns" << false << true << int(ClearAfter) << false << 0;
    QTest::newRow("cleared, the option first")
        << "lesson.scns" << false << true << int(ClearFirst) << false << 0;
    // ".scns" has no name before the suffix, so the package folder cannot be named.
    QTest::newRow("no package name") << ".scns" << false << false << int(NoClear) << false << 1;
    // The damaged fixture holds only the header and a list opener, with no STOP.
    QTest::newRow("unreadable") << "damaged.scns" << false << false << int(NoClear) << false << 1;
    // A failure, not a package with some files left out.
    QTest::newRow("packed scenario cannot be written")
        << "lesson.scns" << true << false << int(NoClear) << true << 1;
}

void TestScnsTool::pack()
{
    QFETCH(QString, scenario);
    QFETCH(bool, missingFile);
    QFETCH(bool, stray);
    QFETCH(int, clear);
    QFETCH(bool, packedBlocked);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString path = dir.filePath(scenario);
    QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("m/a.mp4")), "film"));
    // The media path is absolute, so pack has to copy the file and rewrite the path.
    Value records = L({L({Value(1), Value(dir.filePath(QStringLiteral("m/a.mp4"))), Value(1), T("a")})});
    if (missingFile)
        records.list().push_back(
            L({Value(1), Value(dir.filePath(QStringLiteral("gone.mp4"))), Value(1), T("gone")}));
    if (scenario == QLatin1String("damaged.scns"))
        QVERIFY(writeFixtureFile(path, "\x80\x03]"));
    else
        QVERIFY(ScnsStream::writeFile(path, records).ok());
    // A file already in the destination media folder makes pack stop with 3 unless --clear is
    // given.
    const QString strayPath = dir.filePath(QStringLiteral("lesson/Data/old.mp4"));
    if (stray)
        QVERIFY(writeFixtureFile(strayPath, "old"));
    const QString packed = dir.filePath(QStringLiteral("lesson/lesson.scns"));
    // A directory at the packed scenario's path makes writing it fail.
    if (packedBlocked)
        QVERIFY(QDir().mkpath(packed));
    QStringList args{QStringLiteral("pack"), path};
    if (clear == ClearAfter)
        args << QStringLiteral("--clear");
    else if (clear == ClearFirst)
        args.insert(1, QStringLiteral("--clear"));
    const ProcessRun run = tool(args);
    QVERIFY2(run.exitCode == exitCode, run.err.constData());
    // On 0 or 2, standard output is the package folder followed by a newline. The first record now
    // points at ./Data/a.mp4, and that file was copied there.
    if (exitCode == 0 || exitCode == 2) {
        QCOMPARE(run.out, QFile::encodeName(dir.filePath(QStringLiteral("lesson"))) + '\n');
        const ScnsStream::ReadResult read = ScnsStream::readFile(packed);
        QVERIFY(read.ok());
        QCOMPARE(read.value.list()[0].list()[1].text(), QStringLiteral("./Data/a.mp4"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("lesson/Data/a.mp4"))).isFile());
    } else {
        QVERIFY(!QFileInfo(packed).isFile());
        QVERIFY(run.out.isEmpty());
    }
    // A missing file is named on the error stream and keeps its original absolute path in the
    // packed scenario.
    if (missingFile && exitCode == 2) {
        QVERIFY2(run.err.contains("gone.mp4"), run.err.constData());
        QCOMPARE(ScnsStream::readFile(packed).value.list()[1].list()[1].text(),
                 dir.filePath(QStringLiteral("gone.mp4")));
    }
    if (stray)
        QCOMPARE(QFileInfo::exists(strayPath), clear == NoClear);
    if (scenario == QLatin1String(".scns"))
        QCOMPARE(ScnsStream::readFile(path).value, records);
}

// The slots that will not play here, each by its number in the file, counting from 1.
void TestScnsTool::check()
{
    QTemporaryDir dir;
    // One collection, U1, holds video V1, whose film F1 has no file, and image I1. The records
    // below probe each way a slot can fail against it.
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("One");
    VideoRow video;
    video.Uin = QStringLiteral("V1");
    video.FilmUIN = QStringLiteral("F1");
    c.videos = {video};
    c.images = {{QStringLiteral("I1"), QStringLiteral("img"), picture(4, 4)}};
    const QString db = dir.filePath(QStringLiteral("one.db"));
    QCOMPARE(writeCollection(db, c), QString());
    setAppIdentity();
    QSettings settings;
    // All prpath entries are removed first, so only U1 counts as installed and U2 does not.
    settings.remove(QStringLiteral("settings/prpath"));
    settings.setValue(QStringLiteral("settings/prpath/U1"), db);
    settings.sync();
    QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("there.png")), "png"));
    const QString path = dir.filePath(QStringLiteral("s.scns"));
    // Reported lines give the record's number, its last field as title, and the reason, separated
    // by tabs. Records 1 and 6 play; the type 7 and type 2 records are never reported.
    const Value records =
        L({L({Value(0), T("U1"), Value(3), T("I1"), T("image")}), L({Value(7), T("future")}),
           L({Value(0), T("U1"), Value(1), T("V1"), T("film gone")}),
           L({Value(0), T("U2"), Value(1), T("V1"), T("elsewhere")}),
           L({Value(0), T("U1"), Value(3), T("I9"), T("no row")}),
           L({Value(1), Value(dir.filePath(QStringLiteral("there.png"))), Value(3), T("there")}),
           L({Value(1), T("./gone.mp4"), Value(1), T("gone")}), L({Value(2), T("t"), T("title")})});
    QVERIFY(ScnsStream::writeFile(path, records).ok());
    ProcessRun run = tool({QStringLiteral("check"), path});
    // Exit code 2 means at least one slot will not play.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(QString::fromLocal8Bit(run.out), QStringLiteral("3\tfilm gone\tfilm file missing\n"
                                                             "4\telsewhere\tcollection not installed\n"
                                                             "5\tno row\titem not in its collection\n"
                                                             "7\tgone\tfile missing\n"));

    // Only the image, the existing file and the title record are kept, so nothing is reported and
    // the exit code is 0.
    QVERIFY(ScnsStream::writeFile(path, L({records.list()[0], records.list()[5], records.list()[7]})).ok());
    run = tool({QStringLiteral("check"), path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    // A directory given as the scenario path fails with exit code 1.
    QCOMPARE(tool({QStringLiteral("check"), dir.path()}).exitCode, 1);
    // The settings entries are removed so they do not reach later tests.
    settings.remove(QStringLiteral("settings/prpath"));
}

LOVENTA_TEST_GUILESS_MAIN(TestScnsTool)
#include "tst_scnstool.moc"
