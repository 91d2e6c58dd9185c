/*
 * Checks RemoteText's UTF-8 rules through data-driven rows: decode accepts only well-formed UTF-8
 * and keeps every character it reads, and encode cuts text at a byte limit without splitting a
 * character. Each decode row gives bytes, whether they are valid, and the text expected when they
 * are. Each encode row gives text, a byte limit and the exact bytes, and the test also checks that
 * the cut bytes decode again.
 */
#include <QtTest>

#include "remote/remotetext.h"
#include "testmain.h"

class TestRemoteText : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encodeCutsAtCharacterBoundary_data();
    void encodeCutsAtCharacterBoundary();
};

void TestRemoteText::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");

    // Valid rows compare the decoded text exactly; invalid rows need only an empty optional.
    QTest::newRow("plain command") << QByteArray("video") << true << QStringLiteral("video");
    // Empty input is valid and decodes to an empty text, not to a failure.
    QTest::newRow("nothing") << QByteArray("") << true << QString();
    QTest::newRow("Cyrillic search") << QByteArray("search:\xd0\xba\xd0\xbe\xd1\x82") << true
                                     << QString::fromUtf8("search:кот");
    QTest::newRow("four-byte character")
        << QByteArray("\xf0\x9f\x98\x80") << true << QString::fromUtf8("\xf0\x9f\x98\x80");
    // The byte-order mark is not stripped; it becomes U+FEFF at the start of the text.
    QTest::newRow("byte-order mark stays") << QByteArray("\xef\xbb\xbf"
                                                         "exit")
                                           << true << QString(QChar(0xFEFF)) + QStringLiteral("exit");
    // The explicit length 5 keeps the trailing NUL in the bytes, and decode keeps it as a
    // character.
    QTest::newRow("NUL stays") << QByteArray("exit\0", 5) << true << QStringLiteral("exit") + QChar(0);
    QTest::newRow("stray continuation byte") << QByteArray("\x80video") << false << QString();
    QTest::newRow("byte never in UTF-8") << QByteArray("vid\xffo") << false << QString();
    QTest::newRow("Latin-1 text") << QByteArray("caf\xe9") << false << QString();
    // A two-byte form of a character that fits in one byte is rejected, not read as that
    // character.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false << QString();
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false << QString();
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << QString();
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << QString();
    QTest::newRow("five-byte form") << QByteArray("\xf8\x88\x80\x80\x80") << false << QString();
    // A lead byte whose continuation bytes are missing at the end makes the whole input invalid.
    QTest::newRow("cut inside the last character") << QByteArray("search:\xd0\xba\xd0") << false << QString();
    QTest::newRow("cut inside a three-byte character") << QByteArray("ok\xe2\x82") << false << QString();
}

void TestRemoteText::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    // decode returns an empty optional on any invalid input instead of a partly decoded text.
    const std::optional<QString> decoded = RemoteText::decode(bytes);
    QCOMPARE(decoded.has_value(), valid);
    // Text is compared only for valid rows, since an invalid row has no value to dereference.
    if (valid)
        QCOMPARE(*decoded, text);
}

void TestRemoteText::encodeCutsAtCharacterBoundary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("bytes");

    // Each of the three letters takes two bytes in UTF-8, six bytes in all.
    const QString cat = QString::fromUtf8("кот");
    QTest::newRow("fits") << cat << 6 << cat.toUtf8();
    QTest::newRow("cut between characters") << cat << 4 << QByteArray("\xd0\xba\xd0\xbe");
    // A limit of 5 would end inside the third letter, so only the first two letters' four bytes
    // are kept.
    QTest::newRow("cut inside a two-byte character") << cat << 5 << QByteArray("\xd0\xba\xd0\xbe");
    // A limit of 1 cannot hold even the first two-byte letter, so the result is empty.
    QTest::newRow("cut inside the first character") << cat << 1 << QByteArray();
    // "a" takes one byte and "€" takes three, so a limit of 3 leaves "a" and drops the euro sign
    // whole.
    QTest::newRow("cut inside a three-byte character") << QString::fromUtf8("a€b") << 3 << QByteArray("a");
    // Two ASCII bytes and a four-byte character make six bytes; a limit of 5 keeps only "ab".
    QTest::newRow("cut inside a four-byte character")
        << QString::fromUtf8("ab\xf0\x9f\x98\x80") << 5 << QByteArray("ab");
    QTest::newRow("ASCII cut anywhere") << QStringLiteral("server is down ok") << 6 << QByteArray("server");
    // The longest reply a datagram holds: an odd byte count cannot end inside two-byte letters.
    QTest::newRow("datagram limit") << QString(40000, QChar(0x0436)) << RemoteText::MaxDatagramBytes
                                    << QString(32753, QChar(0x0436)).toUtf8();
}

void TestRemoteText::encodeCutsAtCharacterBoundary()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QByteArray, bytes);
    const QByteArray encoded = RemoteText::encode(text, limit);
    QCOMPARE(encoded, bytes);
    // Whatever the cut, the encoded bytes must still be valid UTF-8.
    QVERIFY(RemoteText::decode(encoded).has_value());
}

LOVENTA_TEST_APPLESS_MAIN(TestRemoteText)
#include "tst_remotetext.moc"
