/*
 * Runs a python3 helper script with a row's expression, the path where python writes its pickle
 * and the path of the file our encoder wrote from the row's value. The script must print equal.
 * Our reader must then load python's file back to the row's value, and in rows marked sameBytes
 * the two files must match byte for byte.
 */
#include <QtTest>

#include "scenario/file/scnsrecord.h"
#include "scnsvalues.h"
#include "testmain.h"

// Checks the codec against python3's pickle, protocol 3, both ways: its files read back to the same
// value, it loads ours to the same value, and where it memoises nothing shared our bytes are its.

using namespace ScnsValues;

namespace {

// The scenario mixing all four record types that recordsExpression(n) gives in python.
Value records(int n)
{
    Value::List items;
    for (int i = 0; i < n; ++i) {
        const QString k = QString::number(i);
        // Joins a prefix, the row number and a suffix, matching python's '%d' % i formatting so
        // both sides build the same texts.
        auto t = [&](const char *before, const char *after = "") {
            return Value(QString(QString::fromUtf8(before) + k + QString::fromUtf8(after)));
        };
        switch (i % 4) {
        case 0:
            items.push_back(L({0, t("p"), 1, t("u"), t("n")}));
            break;
        case 1:
            items.push_back(L({1, t("/m/f", ".mp4"), 2, t("n")}));
            break;
        case 2:
            items.push_back(L({2, t("t"), t("Т")}));
            break;
        default:
            items.push_back(L({3, 1, t("q"), L({t("a"), t("b")}), L({t("g")})}));
        }
    }
    return Value(std::move(items));
}

QString recordsExpression(int n)
{
    return QStringLiteral("[[0, 'p%d' % i, 1, 'u%d' % i, 'n%d' % i] if i % 4 == 0 else "
                          "[1, '/m/f%d.mp4' % i, 2, 'n%d' % i] if i % 4 == 1 else "
                          "[2, 't%d' % i, '\\u0422%d' % i] if i % 4 == 2 else "
                          "[3, 1, 'q%d' % i, ['a%d' % i, 'b%d' % i], ['g%d' % i]] for i in range(") +
           QString::number(n) + QStringLiteral(")]");
}

// Read least significant byte first, only the last of the 254 bytes is set: 0x40 is bit 6 of byte
// 253, and 253*8+6 = 2030. The top bit is clear, so the value is positive.
Value twoToThe2030()
{
    QByteArray bytes(254, '\0');
    bytes[253] = 0x40;
    return Value::fromTwosComplement(bytes);
}

} // namespace

class TestScnsPeer : public QObject
{
    Q_OBJECT

private slots:
    void bothWays_data();
    void bothWays();
};

void TestScnsPeer::bothWays_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("sameBytes");   // every text a distinct object longer than one character
    QTest::addColumn<bool>("fetchesMemo"); // pickle is expected to repeat a text by BINGET

    QTest::newRow("no records") << QStringLiteral("[]") << L({}) << true << false;
    QTest::newRow("one record") << QStringLiteral("[[1, './Data/a.mp4', 1, 'a']]")
                                << L({L({1, T("./Data/a.mp4"), 1, T("a")})}) << true << false;
    // Counts on both sides of 1000 and 2000 matter because pickle writes a long list's items in
    // batches of 1000, so equal bytes here also check that our encoder batches the same way.
    for (const int n : {2, 1000, 1001, 2001})
        QTest::addRow("%d records", n) << recordsExpression(n) << records(n) << true << false;
    // Each value sits at an edge where an integer's encoding may change: one byte, two bytes,
    // signed 32 and 64 bits and beyond, up to 2**2030. The last value is built from the decimal
    // text of 2**2030 with a leading '-'.
    QTest::newRow("integer boundaries")
        << QStringLiteral("[[7, 0, 1, 255, 256, 65535, 65536, 2**31-1, 2**31, -1, -2**31, -2**31-1, 2**32, "
                          "2**63-1, 2**63, -2**63, -2**63-1, 2**64, -2**70, 2**2030, -2**2030]]")
        << L({L({7,
                 0,
                 1,
                 255,
                 256,
                 65535,
                 65536,
                 qint64(0x7fffffff),
                 qint64(0x80000000LL),
                 -1,
                 qint64(-0x80000000LL),
                 qint64(-0x80000001LL),
                 qint64(0x100000000LL),
                 std::numeric_limits<qint64>::max(),
                 D("9223372036854775808"),
                 std::numeric_limits<qint64>::min(),
                 D("-9223372036854775809"),
                 D("18446744073709551616"),
                 D("-1180591620717411303424"),
                 twoToThe2030(),
                 *Value::fromDecimal(QString(QLatin1Char('-') + twoToThe2030().toDecimal()))})})
        << true << false;
    // Covers an empty text, Cyrillic, a character beyond the Basic Multilingual Plane, lone
    // surrogates both alone and inside a text, control characters and an embedded NUL.
    QTest::newRow("texts")
        << QStringLiteral("[[2, '', '\\u0424\\u0440\\u0430\\u0433\\u043c\\u0435\\u043d\\u0442'], "
                          "[2, '\\U0001F600 smile', 'a\\ud800b'], [2, '\\udfff', 'tab\\tline\\n\\x00end']]")
        << L({L({2, T(""), T("Фрагмент")}),
              L({2, T("\xf0\x9f\x98\x80 smile"),
                 Value(QString(QLatin1Char('a') + QString(QChar(0xd800)) + QLatin1Char('b')))}),
              L({2, Value(QString(QChar(0xdfff))),
                 Value(QString(QStringLiteral("tab\tline\n") + QChar(0) + QStringLiteral("end")))})})
        << true << false;
    // None in the three trailing collection fields must round-trip as a null Value.
    QTest::newRow("null item UIN")
        << QStringLiteral("[[0, 'prod-1', None, None, None], [0, 'prod-2', 1, None, 'name']]")
        << L({L({0, T("prod-1"), Value(), Value(), Value()}), L({0, T("prod-2"), 1, Value(), T("name")})})
        << true << false;
    QTest::newRow("booleans and null")
        << QStringLiteral("[[7, True, False, None]]") << L({L({7, true, false, Value()})}) << true << false;
    // Unknown, negative and missing record types still pass through the codec unchanged.
    QTest::newRow("unknown record types")
        << QStringLiteral("[[9, 'future'], [1, '/a.png', 3, 'pic'], [-5], []]")
        << L({L({9, T("future")}), L({1, T("/a.png"), 3, T("pic")}), L({-5}), L({})}) << true << false;
    // Python shares the repeated 'a', 'yes' and '' objects and pickle fetches them again from its
    // memo, so the bytes differ from ours while the values stay equal.
    QTest::newRow("repeated answers")
        << QStringLiteral(
               "[[3, 1, 'q?', ['a', 'b', 'a'], ['a']], [3, 0, 'Q2', ['yes', 'no'], ['yes']], [2, '', '']]")
        << L({L({3, 1, T("q?"), L({T("a"), T("b"), T("a")}), L({T("a")})}),
              L({3, 0, T("Q2"), L({T("yes"), T("no")}), L({T("yes")})}), L({2, T(""), T("")})})
        << false << true;
}

void TestScnsPeer::bothWays()
{
    QFETCH(QString, expression);
    QFETCH(Value, value);
    QFETCH(bool, sameBytes);
    QFETCH(bool, fetchesMemo);

    QTemporaryDir dir;
    const QString theirs = dir.filePath(QStringLiteral("theirs.scns"));
    const QString ours = dir.filePath(QStringLiteral("ours.scns"));
    // Our file is written first, because the script loads it.
    QVERIFY(ScnsStream::writeFile(ours, value).ok());

    QProcess python;
    python.start(QStringLiteral(PYTHON3), {QStringLiteral(SCNS_PEER_SCRIPT), expression, theirs, ours});
    // The script gets a minute to finish; if it exits non-zero, its stderr becomes the failure
    // message.
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray("equal"));

    const ScnsStream::ReadResult read = ScnsStream::readFile(theirs);
    QCOMPARE(read.error, ScnsStream::Error::None);
    QVERIFY(read.value == value);

    const QByteArray theirBytes = readAll(theirs);
    // Where fetchesMemo is set, python's file must contain this byte, showing it repeated a text
    // from its memo; these are the rows where sameBytes is false.
    if (fetchesMemo)
        QVERIFY(theirBytes.contains(char(0x68)));
    if (sameBytes)
        QVERIFY(readAll(ours) == theirBytes);
}

LOVENTA_TEST_GUILESS_MAIN(TestScnsPeer)
#include "tst_scnspeer.moc"
