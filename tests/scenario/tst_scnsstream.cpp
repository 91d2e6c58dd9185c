/*
 * Checks the scenario byte stream codec against exact byte layouts. Encode must produce each
 * listed byte string, decode must give back an equal Value, and malformed input must fail with a
 * given Error at a given byte offset. decodesWhatItWrites reuses the encode rows, so every layout
 * is checked in both directions. Other slots cover list items written in batches, memo indexes
 * wider than one byte, the nesting depth limit, and the conversion between decimal text,
 * two's-complement bytes and Value for integers too large for 64 bits.
 */
#include <QtTest>

#include "scenario/file/scnsstream.h"
#include "scnsvalues.h"
#include "testmain.h"

using namespace ScnsValues;

namespace {

// A one-element list holding the given item, as the writer must lay it out.
QByteArray single(const char *itemHex)
{
    // A one-item list is closed with a lone append after the item. The three-item rows below
    // instead open a marker before the items and close them with one batch append.
    return hex("80 03 5d 71 00") + hex(itemHex) + hex("61 2e");
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH.
class TestScnsStream : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    // Decoding is checked against exactly the rows that encoding is, so no layout is tested in
    // only one direction.
    void decodesWhatItWrites_data() { encode_data(); }
    void decodesWhatItWrites();
    void batchesOfAThousand();
    void memoIndexesPastTwoHundredFiftyFive();
    void rejects_data();
    void rejects();
    void accepts_data();
    void accepts();
    void boundsNesting();
    void decimal_data();
    void decimal();
};

void TestScnsStream::encode_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty list") << L({}) << hex("80 03 5d 71 00 2e");
    QTest::newRow("one file record") << L({L({1, T("./Data/a.mp4"), 1, T("a")})})
                                     << hex("80 03 5d 71 00 5d 71 01 28 4b 01 58 0c 00 00 00 2e "
                                            "2f 44 61 74 61 2f 61 2e 6d 70 34 71 02 4b 01 58 "
                                            "01 00 00 00 61 71 03 65 61 2e");
    // The narrowest integer code is chosen. 0 and 255 fit the one-byte unsigned code, 256 moves to
    // the two-byte little-endian code (00 01), and 65536 moves to the four-byte signed code.
    QTest::newRow("0") << L({0}) << single("4b 00");
    QTest::newRow("255") << L({255}) << single("4b ff");
    QTest::newRow("256") << L({256}) << single("4d 00 01");
    QTest::newRow("65535") << L({65535}) << single("4d ff ff");
    QTest::newRow("65536") << L({65536}) << single("4a 00 00 01 00");
    QTest::newRow("2^31-1") << L({qint64(0x7fffffff)}) << single("4a ff ff ff 7f");
    // 2^31 would read back as negative in four signed bytes, so it takes the length-prefixed code
    // with 5 bytes, the trailing 00 keeping it positive.
    QTest::newRow("2^31") << L({qint64(0x80000000LL)}) << single("8a 05 00 00 00 80 00");
    // Negatives skip the unsigned one- and two-byte codes: -1 goes straight to four bytes of ff.
    QTest::newRow("-1") << L({-1}) << single("4a ff ff ff ff");
    QTest::newRow("-2^31") << L({qint64(-0x80000000LL)}) << single("4a 00 00 00 80");
    QTest::newRow("-2^31-1") << L({qint64(-0x80000001LL)}) << single("8a 05 ff ff ff 7f ff");
    QTest::newRow("2^63-1") << L({std::numeric_limits<qint64>::max()})
                            << single("8a 08 ff ff ff ff ff ff ff 7f");
    // 2^63 does not fit qint64 and is built from decimal text by D; like 2^31 it needs one extra
    // zero byte for the sign, giving 9 bytes.
    QTest::newRow("2^63") << L({D("9223372036854775808")}) << single("8a 09 00 00 00 00 00 00 00 80 00");
    QTest::newRow("-2^63") << L({std::numeric_limits<qint64>::min()})
                           << single("8a 08 00 00 00 00 00 00 00 80");
    // -2^70 in 9 bytes of two's complement is 2^72 - 2^70: eight zero bytes, then c0 on top.
    QTest::newRow("-2^70") << L({D("-1180591620717411303424")}) << single("8a 09 00 00 00 00 00 00 00 00 c0");
    // null, true and false each take a single code with no operand.
    QTest::newRow("null true false") << L({Value(), true, false}) << hex("80 03 5d 71 00 28 4e 88 89 65 2e");
    // A text is a four-byte little-endian byte count followed by its UTF-8 bytes, then stored at
    // memo index 1, because the outer list already holds index 0.
    QTest::newRow("empty text") << L({T("")}) << single("58 00 00 00 00 71 01");
    QTest::newRow("cyrillic text") << L({T("Ф")}) << single("58 02 00 00 00 d0 a4 71 01");
    QTest::newRow("astral text") << L({T("\xf0\x9f\x98\x80")}) << single("58 04 00 00 00 f0 9f 98 80 71 01");
    // A lone surrogate is written in its three-byte form (0xd800 becomes ed a0 80) instead of
    // being refused or replaced.
    QTest::newRow("lone high surrogate")
        << L({Value(QString(QChar(0xd800)))}) << single("58 03 00 00 00 ed a0 80 71 01");
    QTest::newRow("lone low surrogate between letters")
        << L({Value(QLatin1Char('a') + QString(QChar(0xdfff)) + QLatin1Char('b'))})
        << single("58 05 00 00 00 61 ed bf bf 62 71 01");
    QTest::newRow("nested empty list") << L({L({})}) << single("5d 71 01");
    // Long enough that whole words of letters are decoded at once, with a tail byte by byte.
    QTest::newRow("long cyrillic text")
        << L({T("Физика, опыт 12")})
        << single("58 19 00 00 00 d0 a4 d0 b8 d0 b7 d0 b8 d0 ba d0 b0 2c 20 d0 be d0 bf d1 8b d1 82 20 31 32 "
                  "71 01");
    QTest::newRow("long ascii text then cyrillic")
        << L({T("slot-name-0042 Ёж")})
        << single("58 13 00 00 00 73 6c 6f 74 2d 6e 61 6d 65 2d 30 30 34 32 20 "
                  "d0 81 d0 b6 71 01");
    // Equal texts are written out in full each time and get fresh memo indexes 1, 2 and 3; the
    // writer never fetches an earlier copy.
    QTest::newRow("repeated texts")
        << L({T("Энергия"), T("Энергия"), T("")})
        << hex("80 03 5d 71 00 28 58 0e 00 00 00 d0 ad d0 bd d0 b5 d1 80 d0 b3 d0 "
               "b8 d1 8f 71 01 58 0e 00 00 00 d0 ad d0 bd d0 b5 d1 80 d0 b3 d0 b8 "
               "d1 8f 71 02 58 00 00 00 00 71 03 65 2e");
}

void TestScnsStream::encode()
{
    QFETCH(Value, value);
    QFETCH(QByteArray, bytes);
    // Comparing the hex forms makes a failure print readable, spaced bytes instead of raw binary.
    QCOMPARE(ScnsStream::encode(value).toHex(' '), bytes.toHex(' '));
}

void TestScnsStream::decodesWhatItWrites()
{
    QFETCH(Value, value);
    QFETCH(QByteArray, bytes);
    const ScnsStream::ReadResult read = ScnsStream::decode(bytes);
    QCOMPARE(read.error, Error::None);
    // Value equality is used, so the decoded tree must match in types as well as contents.
    QVERIFY(read.value == value);
}

void TestScnsStream::batchesOfAThousand()
{
    // 1001 items: one full batch, then a batch of a single item, still with MARK and APPENDS.
    Value::List items;
    QByteArray expected = hex("80 03 5d 71 00 28");
    // i % 200 keeps every item below 256, so each one is exactly the one-byte code 4b plus its
    // value.
    for (int i = 0; i < 1001; ++i) {
        items.emplace_back(i % 200);
        // After the 1000th item the first batch is closed and a new marker opened, so the batch
        // limit is 1000 items.
        if (i == 1000)
            expected += hex("65 28");
        expected += char(0x4b);
        expected += char(i % 200);
    }
    expected += hex("65 2e");
    const Value value{std::move(items)};
    QCOMPARE(ScnsStream::encode(value).toHex(' '), expected.toHex(' '));
    QVERIFY(ScnsStream::decode(expected).value == value);
}

void TestScnsStream::memoIndexesPastTwoHundredFiftyFive()
{
    Value::List items;
    for (int i = 0; i < 300; ++i)
        items.emplace_back(QString());
    // The outer list holds memo index 0, so text i is stored at index i + 1. Text 254 gets index
    // 255 with the one-byte store, and text 255 gets 256 with the four-byte store (00 01 00 00).
    const QByteArray bytes = ScnsStream::encode(Value(items));
    // Index 255 is the last short store; 256 takes four bytes.
    QVERIFY(bytes.contains(hex("58 00 00 00 00 71 ff 58 00 00 00 00 72 00 01 00 00")));
    QVERIFY(ScnsStream::decode(bytes).value == Value(items));
}

void TestScnsStream::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Error>("error");
    // offset is where the failing code starts, or the length of the input when it ran out before a
    // code could be read.
    QTest::addColumn<int>("offset");

    QTest::newRow("empty file") << QByteArray() << Error::Truncated << 0;
    // The stream must open with exactly 80 03; a missing header or any other second byte is
    // BadVersion at offset 0.
    QTest::newRow("no version") << hex("5d 71 00 2e") << Error::BadVersion << 0;
    QTest::newRow("version 4") << hex("80 04 5d 2e") << Error::BadVersion << 0;
    QTest::newRow("version 2") << hex("80 02 5d 2e") << Error::BadVersion << 0;
    // Codes outside the accepted set fail at their own offset. This includes a text code the
    // writer never uses (8c) and a second header inside the stream.
    QTest::newRow("object construction")
        << hex("80 03 63 6f 73 0a 73 79 73 74 65 6d 0a 2e") << Error::UnknownCode << 2;
    QTest::newRow("short text code") << hex("80 03 5d 8c 01 61 61 2e") << Error::UnknownCode << 3;
    QTest::newRow("second version code") << hex("80 03 80 03 5d 2e") << Error::UnknownCode << 2;
    // A fixed-width operand cut short is Truncated, while a declared length reaching past the end
    // is LengthPastEnd, as in the next three rows.
    QTest::newRow("ends before STOP") << hex("80 03 5d 71 00") << Error::Truncated << 5;
    QTest::newRow("integer cut short") << hex("80 03 5d 4a 01 02") << Error::Truncated << 3;
    QTest::newRow("memo index cut short") << hex("80 03 5d 72 01") << Error::Truncated << 3;
    QTest::newRow("text length past end")
        << hex("80 03 5d 58 ff ff ff ff 61 2e") << Error::LengthPastEnd << 3;
    QTest::newRow("text one byte short") << hex("80 03 5d 58 03 00 00 00 61 62") << Error::LengthPastEnd << 3;
    // The length-prefixed integer here declares 255 bytes but only three follow.
    QTest::newRow("long length past end") << hex("80 03 5d 8a ff 00 00 61 2e") << Error::LengthPastEnd << 3;
    // UTF-8 faults are reported at the offset of the text code, not of the bad byte inside it.
    QTest::newRow("overlong slash") << hex("80 03 5d 58 02 00 00 00 c0 af 61 2e") << Error::BadUtf8 << 3;
    QTest::newRow("overlong three bytes")
        << hex("80 03 5d 58 03 00 00 00 e0 80 af 61 2e") << Error::BadUtf8 << 3;
    QTest::newRow("stray continuation") << hex("80 03 5d 58 01 00 00 00 80 61 2e") << Error::BadUtf8 << 3;
    QTest::newRow("cut sequence") << hex("80 03 5d 58 02 00 00 00 e2 82 61 2e") << Error::BadUtf8 << 3;
    QTest::newRow("beyond U+10FFFF") << hex("80 03 5d 58 04 00 00 00 f4 90 80 80 61 2e") << Error::BadUtf8
                                     << 3;
    QTest::newRow("byte ff") << hex("80 03 5d 58 01 00 00 00 ff 61 2e") << Error::BadUtf8 << 3;
    // The same faults inside eight bytes of otherwise good two-byte letters.
    QTest::newRow("overlong c1 among letters")
        << hex("80 03 5d 58 08 00 00 00 d0 b0 c1 bf d0 b0 d0 b0 61 2e") << Error::BadUtf8 << 3;
    QTest::newRow("overlong c0 among letters")
        << hex("80 03 5d 58 08 00 00 00 c0 80 d0 b0 d0 b0 d0 b0 61 2e") << Error::BadUtf8 << 3;
    QTest::newRow("lead without continuation among letters")
        << hex("80 03 5d 58 08 00 00 00 d0 b0 d0 41 d0 b0 d0 b0 61 2e") << Error::BadUtf8 << 3;
    // The first of the nine bytes is a continuation with no lead before it; the pairs that follow
    // are well formed.
    QTest::newRow("continuation out of step among letters")
        << hex("80 03 5d 58 09 00 00 00 b0 d0 b0 d0 b0 d0 b0 d0 b0 61 2e") << Error::BadUtf8 << 3;
    // A fetch of an index that was never stored is MemoMissing. This holds for the one-byte and
    // four-byte fetch codes, and even for index 4294967295.
    QTest::newRow("memo never stored") << hex("80 03 5d 68 00 61 2e") << Error::MemoMissing << 3;
    QTest::newRow("memo after the stored one")
        << hex("80 03 5d 71 00 68 01 61 2e") << Error::MemoMissing << 5;
    QTest::newRow("huge memo index never stored")
        << hex("80 03 5d 6a ff ff ff ff 61 2e") << Error::MemoMissing << 3;
    // Index 0 holds the outer list, and fetching a memo entry that holds a list is refused.
    QTest::newRow("memo holding a list") << hex("80 03 5d 71 00 68 00 61 2e") << Error::MemoHoldsList << 5;
    // A single append needs a list directly below the value; an integer, nothing at all, or a
    // marker in between gives NoListBelow at the append code.
    QTest::newRow("append onto an integer") << hex("80 03 4b 01 4b 02 61 2e") << Error::NoListBelow << 6;
    QTest::newRow("append with one value") << hex("80 03 5d 61 2e") << Error::NoListBelow << 3;
    QTest::newRow("append across a marker") << hex("80 03 5d 28 4b 01 61 2e") << Error::NoListBelow << 6;
    // A batch append with no marker on the stack is NoMark, reported at the batch code.
    QTest::newRow("appends without marker") << hex("80 03 5d 4b 01 65 2e") << Error::NoMark << 5;
    QTest::newRow("appends onto an integer") << hex("80 03 4b 01 28 4b 02 65 2e") << Error::NoListBelow << 7;
    QTest::newRow("appends with nothing below") << hex("80 03 28 4b 02 65 2e") << Error::NoListBelow << 5;
    QTest::newRow("appends across two markers")
        << hex("80 03 5d 28 28 4b 02 65 2e") << Error::NoListBelow << 7;
    // A memo store needs a value on top of the stack; an empty stack or a marker on top is
    // StackUnderflow.
    QTest::newRow("memo store of nothing") << hex("80 03 71 00 5d 2e") << Error::StackUnderflow << 2;
    QTest::newRow("memo store of a marker") << hex("80 03 5d 28 71 00 65 2e") << Error::StackUnderflow << 4;
    // STOP requires exactly one value and no marker left on the stack.
    QTest::newRow("two values at STOP") << hex("80 03 5d 5d 2e") << Error::BadStackAtStop << 4;
    QTest::newRow("marker left at STOP") << hex("80 03 5d 28 2e") << Error::BadStackAtStop << 4;
    QTest::newRow("nothing at STOP") << hex("80 03 2e") << Error::BadStackAtStop << 2;
}

void TestScnsStream::rejects()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Error, error);
    QFETCH(int, offset);
    const ScnsStream::ReadResult read = ScnsStream::decode(bytes);
    QCOMPARE(read.error, error);
    QCOMPARE(read.offset, qint64(offset));
    // A failed decode carries a null value, never a partial tree.
    QVERIFY(read.value.isNull());
}

// Rows here are inputs the writer does not produce, but which decode must still accept.
void TestScnsStream::accepts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Value>("value");

    QTest::newRow("repeated one-character answer")
        << hex("80 03 5d 71 00 28 58 01 00 00 00 62 71 01 68 01 65 2e") << L({T("b"), T("b")});
    QTest::newRow("four-byte memo fetch")
        << hex("80 03 5d 71 00 28 58 01 00 00 00 62 72 00 01 00 00 6a 00 01 00 00 65 2e")
        << L({T("b"), T("b")});
    // The four-byte store at index 4294967295 and the fetch from it succeed without the lower
    // indexes being filled.
    QTest::newRow("sparse memo index")
        << hex("80 03 5d 71 00 28 4b 07 72 ff ff ff ff 6a ff ff ff ff 65 2e") << L({7, 7});
    // A second store at the same index replaces the first, so the fetch yields 2.
    QTest::newRow("memo index stored twice")
        << hex("80 03 5d 28 4b 01 71 00 4b 02 71 00 68 00 65 2e") << L({1, 2, 2});
    QTest::newRow("bytes after STOP ignored") << hex("80 03 5d 2e ff ff 00") << L({});
    // A length-prefixed integer with zero bytes reads as 0.
    QTest::newRow("zero-length long") << hex("80 03 5d 8a 00 61 2e") << L({0});
    // Redundant sign bytes are accepted: 05 followed by eleven zero bytes is 5, and fe followed by
    // ff bytes is -2.
    QTest::newRow("long with spare sign bytes")
        << hex("80 03 5d 8a 0c 05 00 00 00 00 00 00 00 00 00 00 00 61 2e") << L({5});
    QTest::newRow("negative long with spare sign bytes")
        << hex("80 03 5d 8a 0a fe ff ff ff ff ff ff ff ff ff 61 2e") << L({-2});
    QTest::newRow("small value in a wide integer code") << hex("80 03 5d 4a 05 00 00 00 61 2e") << L({5});
    // The three-byte surrogate form is accepted, which matches what encode writes for lone
    // surrogates.
    QTest::newRow("text in three-byte surrogate form")
        << hex("80 03 5d 58 03 00 00 00 ed b0 80 61 2e") << L({Value(QString(QChar(0xdc00)))});
    const char32_t last = 0x10FFFF;
    // U+10FFFF (f4 8f bf bf) is the last accepted code point; the rejects rows refuse f4 90 80 80
    // just above it.
    QTest::newRow("last code point U+10FFFF")
        << hex("80 03 5d 58 04 00 00 00 f4 8f bf bf 61 2e") << L({Value(QString::fromUcs4(&last, 1))});
    // A marker followed at once by a batch append adds nothing and leaves the list empty.
    QTest::newRow("empty appends") << hex("80 03 5d 28 65 2e") << L({});
    // The top-level value need not be a list.
    QTest::newRow("a lone value") << hex("80 03 4b 2a 2e") << Value(42);
}

void TestScnsStream::accepts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Value, value);
    const ScnsStream::ReadResult read = ScnsStream::decode(bytes);
    QCOMPARE(read.error, Error::None);
    QVERIFY(read.value == value);
}

void TestScnsStream::boundsNesting()
{
    // depth list-opening codes are followed by depth - 1 appends, each folding a list into the one
    // below it. Depth 3 gives 5d 5d 5d 61 61 2e, leaving one value at STOP.
    auto nested = [](int depth) {
        QByteArray bytes = hex("80 03");
        for (int i = 0; i < depth; ++i)
            bytes += char(0x5d);
        for (int i = 1; i < depth; ++i)
            bytes += char(0x61);
        bytes += char(0x2e);
        return bytes;
    };
    QCOMPARE(ScnsStream::decode(nested(ScnsStream::maxDepth)).error, Error::None);
    QCOMPARE(ScnsStream::decode(nested(ScnsStream::maxDepth + 1)).error, Error::TooDeep);
    // A million levels must be refused without building them.
    QCOMPARE(ScnsStream::decode(nested(1000000)).error, Error::TooDeep);
}

void TestScnsStream::decimal_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QByteArray>("bytes");

    // Bytes are minimal little-endian two's complement. 128 needs 80 00, because 80 alone is -128.
    // 2^64 needs a ninth byte, 01, and -2^64 needs ff there.
    QTest::newRow("zero") << QStringLiteral("0") << hex("00");
    QTest::newRow("-1") << QStringLiteral("-1") << hex("ff");
    QTest::newRow("128") << QStringLiteral("128") << hex("80 00");
    QTest::newRow("-128") << QStringLiteral("-128") << hex("80");
    QTest::newRow("2^64") << QStringLiteral("18446744073709551616") << hex("00 00 00 00 00 00 00 00 01");
    QTest::newRow("-2^64") << QStringLiteral("-18446744073709551616") << hex("00 00 00 00 00 00 00 00 ff");
    QTest::newRow("10^30") << QStringLiteral("1000000000000000000000000000000")
                           << hex("00 00 00 40 ea ed 74 46 d0 9c 2c 9f 0c");
}

void TestScnsStream::decimal()
{
    QFETCH(QString, digits);
    QFETCH(QByteArray, bytes);
    const std::optional<Value> value = Value::fromDecimal(digits);
    QVERIFY(value);
    QCOMPARE(value->twosComplement().toHex(' '), bytes.toHex(' '));
    QCOMPARE(value->toDecimal(), digits);
    // All three conversions must agree: decimal to bytes, Value back to the same decimal text, and
    // bytes back to the same Value.
    QVERIFY(Value::fromTwosComplement(bytes) == *value);
}

LOVENTA_TEST_GUILESS_MAIN(TestScnsStream)
#include "tst_scnsstream.moc"
