/*
 * Data-driven checks of the two time-text conversions: timeStr2MlSec reads "H:MM:SS" text with an
 * optional fraction into milliseconds, and sec2Timestr writes seconds back as "H:MM:SS". QtTest
 * feeds each *_data table row by row to the slot of the same name. Malformed text is expected to
 * give 0 rather than an error, and toText also reads its own output back.
 */
#include <QtTest>

#include "store/timetext.h"
#include "testmain.h"

class TstTimeText : public QObject
{
    Q_OBJECT

private slots:
    void toMilliseconds_data();
    void toMilliseconds();
    void toText_data();
    void toText();
};

void TstTimeText::toMilliseconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("zero") << QStringLiteral("0:00:00") << qint64(0);
    QTest::newRow("one digit hour") << QStringLiteral("1:02:03") << qint64(3723000);
    QTest::newRow("two digit hour") << QStringLiteral("12:00:01") << qint64(43201000);
    // Minutes and seconds are not capped at 59, only their digit count is checked: 75 minutes give
    // 75 × 60 000 = 4 500 000 ms.
    QTest::newRow("minutes past 59 count") << QStringLiteral("0:75:00") << qint64(4500000);
    QTest::newRow("seconds past 59 count") << QStringLiteral("0:00:99") << qint64(99000);
    // Fraction digits are read as a whole number of milliseconds, not as a decimal fraction: ".5"
    // is 5 ms and ".500" is 500 ms, so 0:01:10.25 gives 70 000 + 25 = 70 025.
    QTest::newRow(".5 is five ms") << QStringLiteral("0:00:00.5") << qint64(5);
    QTest::newRow(".500 is half a second") << QStringLiteral("0:00:00.500") << qint64(500);
    QTest::newRow(".25 adds 25 ms") << QStringLiteral("0:01:10.25") << qint64(70025);
    // From here on every row is malformed and must yield 0, so the result alone does not separate
    // bad text from a zero time.
    QTest::newRow("empty") << QString() << qint64(0);
    // Hours take one or two digits; a third is rejected.
    QTest::newRow("three hour digits") << QStringLiteral("100:00:00") << qint64(0);
    QTest::newRow("four digits after point") << QStringLiteral("0:00:01.1234") << qint64(0);
    QTest::newRow("point without digits") << QStringLiteral("0:00:01.") << qint64(0);
    QTest::newRow("one minute digit") << QStringLiteral("0:1:00") << qint64(0);
    QTest::newRow("point for the second colon") << QStringLiteral("0:00.00") << qint64(0);
    QTest::newRow("point for the second colon, hour digits") << QStringLiteral("12:34.56") << qint64(0);
    QTest::newRow("no hour") << QStringLiteral(":00:00") << qint64(0);
    QTest::newRow("letters") << QStringLiteral("0:0a:00") << qint64(0);
    // Only ASCII 0 to 9 are accepted as digits; digits of other scripts fail the parse.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("0:00:\u0661\u0662") << qint64(0);
    // No whitespace is trimmed at either end.
    QTest::newRow("trailing newline") << QStringLiteral("0:00:01\n") << qint64(0);
    QTest::newRow("leading space") << QStringLiteral(" 0:00:01") << qint64(0);
    QTest::newRow("minus") << QStringLiteral("-1:00:00") << qint64(0);
}

void TstTimeText::toMilliseconds()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    QCOMPARE(timeStr2MlSec(text), ms);
}

void TstTimeText::toText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0:00:00");
    // Fractions of a second are truncated, not rounded: 65.9 s gives 65 s, which is 0:01:05, and
    // 3599.99 s stays under the hour.
    QTest::newRow("fraction dropped") << 65.9 << QStringLiteral("0:01:05");
    QTest::newRow("hour") << 3600.0 << QStringLiteral("1:00:00");
    QTest::newRow("just under an hour") << 3599.99 << QStringLiteral("0:59:59");
    // Hours are not wrapped at 24: 3 × 36 000 + 61 = 108 061 s, which is 30 h 1 min 1 s.
    QTest::newRow("many hours") << 36000.0 * 3 + 61 << QStringLiteral("30:01:01");
    // Negative and NaN input both come out as 0:00:00.
    QTest::newRow("negative") << -5.0 << QStringLiteral("0:00:00");
    QTest::newRow("not a number") << qQNaN() << QStringLiteral("0:00:00");
}

void TstTimeText::toText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(sec2Timestr(seconds), text);
    // Round trip for non-negative input: 65.9 gives "0:01:05", which reads back as 65 000 ms.
    // Negative rows are skipped because their text stands for 0, and NaN compares false so it is
    // skipped as well.
    if (seconds >= 0)
        QCOMPARE(timeStr2MlSec(text), qint64(seconds) * 1000);
}

LOVENTA_TEST_APPLESS_MAIN(TstTimeText)
#include "tst_timetext.moc"
