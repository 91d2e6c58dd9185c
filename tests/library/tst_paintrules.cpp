/*
 * Data-driven Qt tests fix the behaviour of the painting helpers: chekHtml's markup detection,
 * htmlPlainText, shownDuration, the caption shortening of scnsCaption and scnsCaptionText,
 * roundHalfEven, contrastRatio and readableInk. Each `_data` slot builds a table of named rows,
 * and its partner slot fetches one row at a time and compares the helper's result with the
 * expected column. The caption tests check the two caption helpers apart and then together,
 * showing that the 200-character cut happens before long words are shortened. The colour tests
 * share contrastRatio, so readableInk's choice is also checked against the 4.5:1 threshold it has
 * to reach.
 */
#include <QtTest>

#include "common/chekhtml.h"
#include "common/paintrules.h"
#include "scenario/list/scnscaption.h"
#include "testmain.h"

class TestPaintRules : public QObject
{
    Q_OBJECT

private slots:
    void chekHtmlFindsElements_data();
    void chekHtmlFindsElements();
    void plainTextOfTitles_data();
    void plainTextOfTitles();
    void durationShown_data();
    void durationShown();
    void captionCut_data();
    void captionCut();
    void captionWords_data();
    void captionWords();
    void longCaptionIsCutBeforeWordsAre();
    void halvesRoundToEven_data();
    void halvesRoundToEven();
    void contrastRatios_data();
    void contrastRatios();
    void inkOnFill_data();
    void inkOnFill();
};

// Only a real element start tag counts as markup. A lone less-than, a comparison, an entity, an
// end tag without its start and a comment all give false. The br, b, p, html, body and head tags
// give true, and a tag name matches in any case and with attributes.
void TestPaintRules::chekHtmlFindsElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markup");
    QTest::newRow("plain text") << QStringLiteral("Строение клетки") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("lone less-than") << QStringLiteral("<") << false;
    QTest::newRow("comparison") << QStringLiteral("2 < 3 и 5 > 4") << false;
    QTest::newRow("line break tag") << QStringLiteral("Первая<br>вторая") << true;
    QTest::newRow("empty-element line break") << QStringLiteral("Первая<br/>вторая") << true;
    QTest::newRow("entity only") << QStringLiteral("Рыбы &amp; птицы") << false;
    QTest::newRow("bold word") << QStringLiteral("<b>Клетка</b> растения") << true;
    QTest::newRow("paragraph") << QStringLiteral("<p>Абзац</p>") << true;
    QTest::newRow("end tag alone") << QStringLiteral("конец</b>") << false;
    QTest::newRow("comment") << QStringLiteral("<!-- заметка -->текст") << false;
    QTest::newRow("bare document") << QStringLiteral("<html><body>Кошка</body></html>") << true;
    QTest::newRow("body only") << QStringLiteral("<body>Кошка</body>") << true;
    QTest::newRow("head only") << QStringLiteral("<head>Кошка</head>") << true;
    QTest::newRow("body in capitals") << QStringLiteral("<BODY class=x>Кошка</BODY>") << true;
}

void TestPaintRules::chekHtmlFindsElements()
{
    QFETCH(QString, text);
    QFETCH(bool, markup);
    QCOMPARE(chekHtml(text), markup);
}

// Expected plain text drops tags, collapses runs of spaces to one, decodes entities and keeps a
// less-than that opens no tag as written.
void TestPaintRules::plainTextOfTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("plain");
    QTest::newRow("bold word") << QStringLiteral("<b>Клетка</b> растения")
                               << QStringLiteral("Клетка растения");
    QTest::newRow("two spaces") << QStringLiteral("Клетка  растения") << QStringLiteral("Клетка растения");
    QTest::newRow("entity") << QStringLiteral("Рыбы &amp; птицы") << QStringLiteral("Рыбы & птицы");
    QTest::newRow("comparison") << QStringLiteral("2 < 3") << QStringLiteral("2 < 3");
    QTest::newRow("tool tip wrapper") << QStringLiteral("<FONT>Опыт</FONT>") << QStringLiteral("Опыт");
    QTest::newRow("bare document") << QStringLiteral("<html><body>Кошка</body></html>")
                                   << QStringLiteral("Кошка");
}

void TestPaintRules::plainTextOfTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, plain);
    QCOMPARE(htmlPlainText(title), plain);
    // A second call is answered from memory and must not differ.
    QCOMPARE(htmlPlainText(title), plain);
}

// Only a real time string is shown; the literal text None, an empty string and an invalid QVariant
// all show nothing.
void TestPaintRules::durationShown_data()
{
    QTest::addColumn<QVariant>("dtime");
    QTest::addColumn<QString>("shown");
    QTest::newRow("time text") << QVariant(QStringLiteral("0:01:05")) << QStringLiteral("0:01:05");
    QTest::newRow("None") << QVariant(QStringLiteral("None")) << QString();
    QTest::newRow("empty") << QVariant(QString()) << QString();
    QTest::newRow("unset") << QVariant() << QString();
}

void TestPaintRules::durationShown()
{
    QFETCH(QVariant, dtime);
    QFETCH(QString, shown);
    QCOMPARE(shownDuration(dtime), shown);
}

// scnsCaption collapses whitespace, breaks lines longer than 50 characters and cuts captions
// longer than 200 characters at a word, adding " [...]". The strings are built so the lengths are
// exact: kept is 39 four-letter words joined by single spaces, 39*4+38 = 194 characters, plus the
// six of " [...]", exactly 200.
void TestPaintRules::captionCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");

    const QString word60 = QString(60, QLatin1Char('a'));
    const QString x40 = QString(40, QLatin1Char('x'));
    QStringList fifty;
    for (int i = 0; i < 50; ++i)
        fifty << QStringLiteral("abcd");
    const QString kept = fifty.mid(0, 39).join(QLatin1Char(' ')) + QStringLiteral(" [...]");

    QTest::newRow("short title") << QStringLiteral("Строение клетки") << QStringLiteral("Строение клетки");
    QTest::newRow("whitespace runs") << QStringLiteral("  Строение \n клетки\t ")
                                     << QStringLiteral("Строение клетки");
    // A 60-letter word has no break point, so a space is put after its 50th letter, leaving 10
    // letters on the next line.
    QTest::newRow("word of 60 cut at 50") << word60 << word60.left(50) + QLatin1Char(' ') + word60.mid(50);
    // The 60-letter word is split after its own 50th letter even though "ab " comes before it, so
    // the first line holds 53 characters.
    QTest::newRow("long word starts a line")
        << QStringLiteral("ab ") + word60
        << QStringLiteral("ab ") + word60.left(50) + QLatin1Char(' ') + word60.mid(50);
    // Forty x's, a space and the 17-character hyphenated word make 58 characters, so the line is
    // broken by a space after the hyphen instead of at the 50th character.
    QTest::newRow("line broken after a hyphen")
        << x40 + QStringLiteral(" ab-cdefghijklmnop") << x40 + QStringLiteral(" ab- cdefghijklmnop");
    QTest::newRow("word of exactly 50 kept whole") << word60.left(50) << word60.left(50);
    // 40 + 1 + 9 = 50 characters is the longest line left whole; the next row adds one letter to
    // reach 51 and gets the break after the hyphen.
    QTest::newRow("line of exactly 50 not broken")
        << x40 + QStringLiteral(" ab-cdefgh") << x40 + QStringLiteral(" ab-cdefgh");
    QTest::newRow("line of 51 broken after its hyphen")
        << x40 + QStringLiteral(" ab-cdefghi") << x40 + QStringLiteral(" ab- cdefghi");
    QTest::newRow("hyphenated word that fits")
        << QStringLiteral("северо-западный ветер") << QStringLiteral("северо-западный ветер");
    // Forty four-letter words and their 39 spaces make 199 characters, and the added e makes 200,
    // the longest caption kept whole.
    const QString exactly200 = fifty.mid(0, 40).join(QLatin1Char(' ')) + QLatin1Char('e');
    QTest::newRow("exactly 200 kept") << exactly200 << exactly200;
    // One more character goes past 200, so the whole last word, abcdef, is dropped with its space
    // and " [...]" is appended, which gives kept.
    QTest::newRow("201 characters cut") << exactly200 + QLatin1Char('f') << kept;
    // All fifty words joined make 50*4+49 = 249 characters, and they are cut to the same
    // 200-character kept.
    QTest::newRow("249 characters cut to 200") << fifty.join(QLatin1Char(' ')) << kept;
}

void TestPaintRules::captionCut()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QCOMPARE(scnsCaption(text), caption);
    // Besides matching the exact text, every row must stay within the 200-character ceiling.
    QVERIFY(scnsCaption(text).size() <= 200);
}

// scnsCaptionText reads the caption as plain text and shortens any word longer than 18 letters to
// its first 15 plus "...", 18 characters in all. The expected strings also fix the line breaks
// placed around a shortened word.
void TestPaintRules::captionWords_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");

    const QString letters25 = QStringLiteral("Электроэнцефалографический").left(25);
    QTest::newRow("one word of 25 letters") << letters25 << letters25.left(15) + QStringLiteral("...");
    QTest::newRow("long word after another")
        << QStringLiteral("Слово ") + letters25
        << QStringLiteral("Слово \n ") + letters25.left(15) + QStringLiteral("...");
    QTest::newRow("long first word before another")
        << letters25 + QStringLiteral(" конец") << letters25.left(15) + QStringLiteral("...\n конец");
    // 18 letters is the longest word shown whole. At 19 letters the word already becomes 15
    // letters and "...", which is again 18 characters.
    QTest::newRow("18 letters kept") << QString(18, QLatin1Char('a')) << QString(18, QLatin1Char('a'));
    QTest::newRow("19 letters cut") << QString(19, QLatin1Char('a'))
                                    << QString(15, QLatin1Char('a')) + QStringLiteral("...");
    // Markup is stripped as in htmlPlainText, so the double space collapses and br becomes a
    // single space between the words.
    QTest::newRow("markup read as plain text")
        << QStringLiteral("<b>Жирное</b>  слово") << QStringLiteral("Жирное слово");
    QTest::newRow("line break tag joins words")
        << QStringLiteral("Первая<br>вторая") << QStringLiteral("Первая вторая");
    QTest::newRow("lone less-than kept") << QStringLiteral("2 < 3") << QStringLiteral("2 < 3");
}

void TestPaintRules::captionWords()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QCOMPARE(scnsCaptionText(caption), shown);
}

void TestPaintRules::longCaptionIsCutBeforeWordsAre()
{
    // 300 characters of words of 24 letters: the cut comes first, then every word is shortened.
    const QString word = QString(24, QChar(0x0436));
    QStringList words;
    // Words are added until the joined text reaches 300 characters. Twelve words make 12*24+11 =
    // 299, so a 13th is added, and left(300) keeps only its first letter.
    while (words.join(QLatin1Char(' ')).size() < 300)
        words << word;
    const QString caption = scnsCaption(words.join(QLatin1Char(' ')).left(300));
    QVERIFY(caption.size() <= 200);
    QVERIFY(caption.endsWith(QStringLiteral(" [...]")));
    const QString shown = scnsCaptionText(caption);
    // Each 24-letter word becomes 15 letters and "...". Between two shortened words the expected
    // text is "...\n \n " followed by the next 15 letters.
    QVERIFY(shown.startsWith(word.left(15) + QStringLiteral("...\n \n ") + word.left(15)));
    // The " [...]" from the cut is still there after the last shortened word. Had words been
    // shortened first, the text would have been short enough to keep whole and no " [...]" would
    // appear.
    QVERIFY(shown.endsWith(QStringLiteral("...\n [...]")));
}

// Halves go to the nearest even integer, so 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0; other
// values round to the nearest integer.
void TestPaintRules::halvesRoundToEven_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("rounded");
    QTest::newRow("half down to even") << 2.5 << 2;
    QTest::newRow("half up to even") << 3.5 << 4;
    QTest::newRow("negative half") << -0.5 << 0;
    QTest::newRow("below half") << 7.4 << 7;
    QTest::newRow("above half") << 7.6 << 8;
}

void TestPaintRules::halvesRoundToEven()
{
    QFETCH(double, x);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfEven(x), rounded);
}

// The expected ratios match the WCAG formula (L1 + 0.05) / (L2 + 0.05), with the lighter colour's
// relative luminance on top. So black on white is 1.05 / 0.05 = 21 in either order, and any colour
// against itself is 1.
void TestPaintRules::contrastRatios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0xE1, 0x6F, 0x7C) << QColor(0xE1, 0x6F, 0x7C) << 1.0;
    // Grey #777777 on white is the textbook case just short of 4.5:1.
    QTest::newRow("mid grey on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("white on the video pastel") << QColor(Qt::white) << QColor(0xE1, 0x6F, 0x7C) << 3.10;
}

void TestPaintRules::contrastRatios()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // Ratios are compared within 0.01, and on failure the computed ratio is printed.
    QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
}

// readableInk keeps the preferred ink when it reaches 4.5:1 on the fill and otherwise takes the
// other ink. When neither reaches it, it falls back to whichever of black and white contrasts
// more. On the pastel, the dark base reaches about 5.4:1 and stays; the navy fill is too dark for
// the base and gets the light text.
void TestPaintRules::inkOnFill_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<QColor>("ink");
    const QColor darkBase(0x1b, 0x1e, 0x21);
    const QColor lightText(0xef, 0xf0, 0xf1);
    const QColor white(Qt::white);
    const QColor darkText(0x1f, 0x23, 0x28);
    QTest::newRow("dark theme, pastel: base")
        << QColor(0xE1, 0x6F, 0x7C) << darkBase << lightText << darkBase;
    QTest::newRow("dark theme, navy collection: text")
        << QColor(0x12, 0x34, 0x56) << darkBase << lightText << lightText;
    QTest::newRow("light theme, pastel: text") << QColor(0x7C, 0xEA, 0x9C) << white << darkText << darkText;
    // On grey #808080, whose luminance is about 0.216, black gives about 5.3:1 and white about
    // 3.9:1, so black wins; both greys offered are too close to the fill.
    QTest::newRow("neither reads: the better of black and white")
        << QColor(0x80, 0x80, 0x80) << QColor(0x70, 0x70, 0x70) << QColor(0x90, 0x90, 0x90)
        << QColor(Qt::black);
}

void TestPaintRules::inkOnFill()
{
    QFETCH(QColor, fill);
    QFETCH(QColor, preferred);
    QFETCH(QColor, other);
    QFETCH(QColor, ink);
    // Colours are compared by name(), so only the RGB value counts, not alpha or colour spec.
    QCOMPARE(readableInk(fill, preferred, other).name(), ink.name());
    // Whichever branch chose it, the ink must itself reach 4.5:1 on the fill.
    QVERIFY(contrastRatio(fill, readableInk(fill, preferred, other)) >= 4.5);
}

LOVENTA_TEST_GUILESS_MAIN(TestPaintRules)
#include "tst_paintrules.moc"
