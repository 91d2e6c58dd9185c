#include <QtTest>

#include "processrun.h"
#include "scenario/file/scnsstream.h"
#include "scnsvalues.h"

using namespace ScnsValues;

namespace {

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
};

void TestScnsTool::dumpThenWriteGivesTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("no records") << QByteArray("[]");
    QTest::newRow("example") << QByteArray(R"([[1, "./Data/a.mp4", 1, "a"]])");
    QTest::newRow("every type and null") << QByteArray(
        R"([[0, "p", null, null, null], [1, "/a.png", 3, "n"], [2, "id", "Заголовок"], [3, 1, "q", ["a", "b"], ["a"]]])");
    QTest::newRow("big integers and booleans") << QByteArray(
        R"([[7, 9223372036854775808, -1180591620717411303424, 9007199254740993, true, false, -0]])");
    QTest::newRow("escapes and lone surrogates")
        << QByteArray(R"([[2, "q\"b\\s\n\t\u0001", "a\ud800b\udfff\ud83d\ude00 \/"]])");
    QTest::newRow("numeric-looking text stays text")
        << QByteArray(R"([[0, "12345678901234567890", 1, "1", "x"]])");
}

void TestScnsTool::dumpThenWriteGivesTheSameBytes()
{
    QFETCH(QByteArray, json);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.scns"));
    const QString second = dir.filePath(QStringLiteral("second.scns"));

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

    QTest::newRow("fraction") << QByteArray("[[1, 2.5]]") << QByteArray("only integers");
    QTest::newRow("exponent") << QByteArray("[[1e3]]") << QByteArray("only integers");
    QTest::newRow("object") << QByteArray(R"([{"a": 1}])") << QByteArray("objects");
    QTest::newRow("not a list of lists") << QByteArray("[[1], 2]") << QByteArray("array of arrays");
    QTest::newRow("a bare list") << QByteArray("[1, 2]") << QByteArray("array of arrays");
    QTest::newRow("cut short") << QByteArray("[[1, \"a\"") << QByteArray("line 1, column 9");
    QTest::newRow("bad escape") << QByteArray("[[1,\n \"a\\q\"]]") << QByteArray("line 2, column 6");
    QTest::newRow("trailing text") << QByteArray("[[1]] x") << QByteArray("after the records");
    QTest::newRow("not UTF-8") << QByteArray("[[\"\xff\"]]") << QByteArray("not UTF-8");
    QTest::newRow("integer beyond the format")
        << "[[" + QByteArray(700, '9') + "]]" << QByteArray("too large");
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
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("ends before STOP"), run.err.constData());
    QCOMPARE(tool({QStringLiteral("dump"), dir.filePath(QStringLiteral("missing.scns"))}).exitCode, 1);
}

QTEST_GUILESS_MAIN(TestScnsTool)
#include "tst_scnstool.moc"
