/*
 * Tests SearchMatcher directly: the cleaning of the removal set, the dictionary forms taken from a
 * title, the forms and show-all state set by a query, and whether a title is shown. A single
 * MorphAnalyzer is opened in initTestCase and shared by the matchers built in the slots; one slot
 * passes a null analyser instead, to show the matching that is left without one. The words()
 * helper sorts its expected lists, so titleForms and queryForms must return their forms in sorted
 * order to compare equal.
 */
#include <QtTest>

#include "library/searchmatch.h"
#include "morph/morphanalyzer.h"
#include "testmain.h"

// The matcher the window's search runs, through the calls it makes: setQuery() once, then shows()
// per title. Which rows a whole search shows is checked through the window in tst_lviewfilter.
class TestSearchMatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void removeRemovalSet_data();
    void removeRemovalSet();
    void titleForms_data();
    void titleForms();
    void query_data();
    void query();
    void titleTextIsSearched();
    void cacheGivesTheUncachedAnswers();
    void withoutAnalyserWordsMatchAsWritten();

private:
    std::unique_ptr<MorphAnalyzer> m_analyzer;
};

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Splits on '|' and drops empty parts, so words("") is an empty list, then sorts the parts.
QStringList words(const char *s)
{
    QStringList list = u(s).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

} // namespace

void TestSearchMatch::initTestCase()
{
    QString error;
    // A failed check in initTestCase makes Qt Test skip every other slot, so the shared analyser
    // is never null inside them.
    m_analyzer = MorphAnalyzer::open(QString(), &error);
    QVERIFY2(m_analyzer, qPrintable(error));
}

// Every listed character is deleted outright with nothing put in its place, so the words on either
// side of a dash run together. Spaces and other punctuation stay, and a field made only of removal
// characters becomes empty.
void TestSearchMatch::removeRemovalSet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every removal character") << u("a/\\:*?«<>|»-–—.,b") << u("ab");
    QTest::newRow("deleted, not replaced by spaces") << u("кошка—собака") << u("кошкасобака");
    QTest::newRow("other punctuation stays") << u("(фильм)! \"да\"; №1") << u("(фильм)! \"да\"; №1");
    QTest::newRow("spaces stay") << u("  -- ") << u("   ");
    QTest::newRow("only removal characters") << u("--") << QString();
}

void TestSearchMatch::removeRemovalSet()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SearchMatcher::removeRemovalSet(text), expected);
}

// Function words are dropped by their analysis before punctuation is removed, so a word with
// punctuation attached is checked as written. Every analysis adds its normal form, which is why
// one written word can give two forms.
void TestSearchMatch::titleForms_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("forms");
    QTest::newRow("function words left out") << u("Кошка и собака") << words("кошка|собака");
    QTest::newRow("inflected forms") << u("кошки читали книги") << words("кошка|читать|книга");
    QTest::newRow("every analysis counts") << u("В смешанном лесу") << words("смешанный|смешать|лес|леса");
    QTest::newRow("two nouns") << u("Белки") << words("белка|белок");
    QTest::newRow("runs of whitespace") << u("  кошки \t\n собаки  ") << words("кошка|собака");
    QTest::newRow("punctuation removed after the function-word check")
        << u("кошка, собака.") << words("кошка|собака");
    // "и," is not a conjunction as written, so it counts, as "и" with all its analyses.
    QTest::newRow("function word with a comma attached counts")
        << u("кот и, пёс") << words("кот|и|исполняющий|пёс");
    QTest::newRow("lone dash has no form") << u("кошка — собака") << words("кошка|собака");
    // Brackets are not in the removal set, so they stay, and the analyser returns the bracketed
    // word unchanged as its form.
    QTest::newRow("brackets stay attached") << u("(фильм)") << words("(фильм)");
    QTest::newRow("particle left out") << u("Не кошка") << words("кошка");
    QTest::newRow("only function words") << u("и в на") << QStringList();
    QTest::newRow("only spaces") << u("   ") << QStringList();
}

void TestSearchMatch::titleForms()
{
    QFETCH(QString, title);
    QFETCH(QStringList, forms);
    const SearchMatcher matcher(m_analyzer.get());
    QCOMPARE(matcher.titleForms(title), forms);
}

// showsAll is true only when the field is empty after removal. A field of spaces or of function
// words is not empty but gives no forms, and then the test title is not shown.
void TestSearchMatch::query_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("showsAll");
    QTest::addColumn<QStringList>("forms");
    QTest::addColumn<bool>("showsTitle"); // «Ой, мороз, мороз в лесу»
    QTest::newRow("empty field") << QString() << true << QStringList() << true;
    QTest::newRow("only removal characters") << u("--") << true << QStringList() << true;
    QTest::newRow("only spaces") << u("   ") << false << QStringList() << false;
    QTest::newRow("only function words") << u("и в на") << false << QStringList() << false;
    // Capitals are folded before analysis. лесу gives both лес and леса, and the title's лесу
    // gives them too, so the title is shown.
    QTest::newRow("capitals do not matter") << u("ЛЕСУ") << false << words("лес|леса") << true;
    // One unknown word, whose form the analyser guesses from its ending.
    QTest::newRow("a comma joins the words") << u("мороз,лес") << false << words("морозлес") << false;
    QTest::newRow("function word left out") << u("в лесу") << false << words("лес|леса") << true;
    QTest::newRow("interjection left out") << u("ой мороз") << false << words("мороз") << true;
}

void TestSearchMatch::query()
{
    QFETCH(QString, field);
    QFETCH(bool, showsAll);
    QFETCH(QStringList, forms);
    QFETCH(bool, showsTitle);
    SearchMatcher matcher(m_analyzer.get());
    matcher.setQuery(field);
    QCOMPARE(matcher.showsAll(), showsAll);
    QCOMPARE(matcher.queryForms(), forms);
    QCOMPARE(matcher.shows(u("Ой, мороз, мороз в лесу")), showsTitle);
}

void TestSearchMatch::titleTextIsSearched()
{
    // The window searches HTML titles by their text; the matcher searches what it is given.
    SearchMatcher matcher(m_analyzer.get(), [](const QString &title) { return title.mid(3); });
    // The lambda drops the first three characters, the length of "<b>". So "<b>лес" is searched as
    // лес, while plain "лес" is searched as the empty string and is not shown.
    matcher.setQuery(u("лес"));
    QVERIFY(matcher.shows(u("<b>лес")));
    QVERIFY(!matcher.shows(u("лес")));
    QCOMPARE(matcher.titleForms(u("<b>лесу")), words("лес|леса"));
}

// Runs the same queries through one long-lived matcher and through a fresh matcher per query, for
// three rounds, and demands identical answers. The titles include homographs such as стали and
// ели, so a cached form reused for the wrong word would show as a mismatch.
void TestSearchMatch::cacheGivesTheUncachedAnswers()
{
    const QStringList titles = u("Кошка и собака|Собаки в городе|Стали и сталь|Мы стали старше|Ёлка в лесу|"
                                 "Ели и сосны|Мы ели кашу|кошка—собака|Лесные звери|(звери)|Белка|Зимний лес")
                                   .split(QLatin1Char('|'));
    const QStringList queries =
        u("кошки|стали|сталь|ели|ёлки|звери|и в|--|лес|белки|лесу").split(QLatin1Char('|'));
    SearchMatcher warm(m_analyzer.get());
    for (int round = 0; round < 3; ++round) {
        for (const QString &query : queries) {
            SearchMatcher cold(m_analyzer.get());
            warm.setQuery(query);
            cold.setQuery(query);
            for (const QString &title : titles)
                QVERIFY2(warm.shows(title) == cold.shows(title),
                         qPrintable(query + QLatin1Char('/') + title));
        }
        QVERIFY(warm.cachedWords() > 0);
        // Each of the twelve distinct titles is cached once, however many queries asked about it.
        QCOMPARE(warm.cachedTitles(), titles.size());
        // Forms are numbered anew after a clear, the current query's too.
        warm.clearCache();
        QCOMPARE(warm.cachedTitles(), 0);
        // The query still set from the round, лесу, must find this title right after the clear.
        QVERIFY(warm.shows(u("Зимний лес")));
    }
}

void TestSearchMatch::withoutAnalyserWordsMatchAsWritten()
{
    // With no analyser, words are compared as written apart from case. кошка matches Кошка but not
    // Кошки, and the function word и is kept. Removal characters still join кошка—собака into one
    // word, while a lone dash leaves nothing and gives no form.
    SearchMatcher matcher(nullptr);
    matcher.setQuery(u("кошка"));
    QVERIFY(matcher.shows(u("Кошка и собака")));
    QVERIFY(!matcher.shows(u("Кошки")));
    matcher.setQuery(u("и"));
    QVERIFY(matcher.shows(u("Кошка и собака")));
    matcher.setQuery(u("кошкасобака"));
    QVERIFY(matcher.shows(u("кошка—собака")));
    QCOMPARE(matcher.titleForms(u("кошка — собака")), words("кошка|собака"));
}

LOVENTA_TEST_GUILESS_MAIN(TestSearchMatch)
#include "tst_searchmatch.moc"
