#include <QtTest>

#include "library/searchmatch.h"
#include "morph/morphanalyzer.h"

class TestSearchMatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void removeRemovalSet_data();
    void removeRemovalSet();
    void normalForms_data();
    void normalForms();
    void wordFilter_data();
    void wordFilter();
    void collectionFilter_data();
    void collectionFilter();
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

QStringList words(const char *s, char separator = '|')
{
    return u(s).split(QLatin1Char(separator), Qt::SkipEmptyParts);
}

// The rows the word filter shows, done the way the list filter does it.
QStringList visibleItems(const SearchMatcher &matcher, const QStringList &titles, const QString &field)
{
    const QString q = SearchMatcher::removeRemovalSet(field);
    const QSet<QString> forms = q.isEmpty() ? QSet<QString>() : matcher.normalFormSet(q.toLower());
    QStringList shown;
    for (const QString &title : titles) {
        if (q.isEmpty() || matcher.sharesNormalForm(title.toLower(), forms))
            shown.append(title);
    }
    return shown;
}

} // namespace

void TestSearchMatch::initTestCase()
{
    QString error;
    m_analyzer = MorphAnalyzer::open(QString(), &error);
    QVERIFY2(m_analyzer, qPrintable(error));
}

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

void TestSearchMatch::normalForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("forms");
    QTest::newRow("function words skipped") << u("кошка и собака") << words("кошка|собака");
    QTest::newRow("inflected forms") << u("кошки читали книги") << words("кошка|читать|книга");
    QTest::newRow("runs of whitespace") << u("  кошки \t\n собаки  ") << words("кошка|собака");
    QTest::newRow("punctuation removed after the function-word check")
        << u("кошка, собака.") << words("кошка|собака");
    // "и," is not a conjunction as written, so it counts, as "и".
    QTest::newRow("function word with a comma attached counts") << u("кот и, пёс") << words("кот|и|пёс");
    QTest::newRow("lone dash gives an empty form")
        << u("кошка — собака") << (QStringList() << u("кошка") << QString() << u("собака"));
    QTest::newRow("brackets stay attached") << u("(фильм)") << words("(фильм)");
    QTest::newRow("only function words") << u("и в на") << QStringList();
    QTest::newRow("only spaces") << u("   ") << QStringList();
}

void TestSearchMatch::normalForms()
{
    QFETCH(QString, text);
    QFETCH(QStringList, forms);
    const SearchMatcher matcher(m_analyzer.get());
    QCOMPARE(matcher.normalForms(text), forms);
}

void TestSearchMatch::wordFilter_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("visible");

    const QStringList animals = words("Кошка и собака|Собаки в городе|Лошадь|Ёлка в лесу|(фильм)|Наш фильм|"
                                      "кошка—собака|Кошка, мышка");
    QTest::newRow("inflected query finds another form")
        << animals << u("кошки") << words("Кошка и собака|Кошка, мышка");
    QTest::newRow("capitals do not matter")
        << animals << u("СОБАКУ") << words("Кошка и собака|Собаки в городе");
    QTest::newRow("two words match either")
        << animals << u("лошади собакам") << words("Кошка и собака|Собаки в городе|Лошадь");
    QTest::newRow("е finds ё") << animals << u("елки") << words("Ёлка в лесу");
    QTest::newRow("only removal characters is no query") << animals << u("--") << animals;
    QTest::newRow("empty field shows everything") << animals << QString() << animals;
    QTest::newRow("only function words hides everything") << animals << u("и в на") << QStringList();
    QTest::newRow("only spaces hides everything") << animals << u("   ") << QStringList();
    QTest::newRow("bracketed title does not match the bare word")
        << animals << u("фильм") << words("Наш фильм");
    QTest::newRow("dash without spaces joins the words")
        << animals << u("собака") << words("Кошка и собака|Собаки в городе");
    QTest::newRow("comma in the query joins the words")
        << animals << u("кошка,собака") << words("кошка—собака");
    QTest::newRow("function word in the query is skipped") << animals << u("в лесу") << words("Ёлка в лесу");
    QTest::newRow("no match") << animals << u("жираф") << QStringList();
    QTest::newRow("empty list") << QStringList() << u("кошки") << QStringList();
}

void TestSearchMatch::wordFilter()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, query);
    QFETCH(QStringList, visible);
    const SearchMatcher matcher(m_analyzer.get());
    QCOMPARE(visibleItems(matcher, titles, query), visible);
}

void TestSearchMatch::collectionFilter_data()
{
    QTest::addColumn<QStringList>("selectedSeries");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("visible");

    QTest::newRow("no series selected shows nothing") << QStringList() << QString() << QStringList();
    QTest::newRow("no series selected, matching query") << QStringList() << u("природа") << QStringList();
    QTest::newRow("series alone when the query is empty")
        << words("Биология") << QString() << words("Живая природа|Клетка");
    QTest::newRow("series alone when the query is only removal characters")
        << words("Биология") << u("—") << words("Живая природа|Клетка");
    QTest::newRow("series and query") << words("Биология|История") << u("природы") << words("Живая природа");
    QTest::newRow("query outside the selected series") << words("История") << u("клетки") << QStringList();
    QTest::newRow("two series") << words("Биология|История") << QString()
                                << words("Живая природа|Клетка|Древний мир");
}

void TestSearchMatch::collectionFilter()
{
    QFETCH(QStringList, selectedSeries);
    QFETCH(QString, query);
    QFETCH(QStringList, visible);
    // (title, series) rows of the collection list.
    const QList<QPair<QString, QString>> rows = {{u("Живая природа"), u("Биология")},
                                                 {u("Клетка"), u("Биология")},
                                                 {u("Древний мир"), u("История")},
                                                 {u("Природа края"), u("География")}};
    const SearchMatcher matcher(m_analyzer.get());
    const QString q = SearchMatcher::removeRemovalSet(query);
    const QSet<QString> forms = q.isEmpty() ? QSet<QString>() : matcher.normalFormSet(q.toLower());
    QStringList shown;
    for (const auto &row : rows) {
        if (selectedSeries.contains(row.second) &&
            (q.isEmpty() || matcher.sharesNormalForm(row.first.toLower(), forms)))
            shown.append(row.first);
    }
    QCOMPARE(shown, visible);
}

void TestSearchMatch::cacheGivesTheUncachedAnswers()
{
    const QStringList titles =
        words("Кошка и собака|Собаки в городе|Стали и сталь|Мы стали старше|Ёлка в лесу|"
              "Ели и сосны|Мы ели кашу|кошка—собака|Лесные звери|(звери)");
    const QStringList queries = words("кошки|стали|сталь|ели|ёлки|звери|и в|--|лес", '|');
    const SearchMatcher warm(m_analyzer.get());
    for (int round = 0; round < 2; ++round) {
        for (const QString &query : queries) {
            const SearchMatcher cold(m_analyzer.get());
            QCOMPARE(visibleItems(warm, titles, query), visibleItems(cold, titles, query));
        }
    }
    QVERIFY(warm.cachedWords() > 0);
    warm.clearCache();
    QCOMPARE(warm.cachedWords(), 0);
}

void TestSearchMatch::withoutAnalyserWordsMatchAsWritten()
{
    const SearchMatcher matcher(nullptr);
    const QStringList titles = words("Кошка и собака|Кошки|кошка—собака");
    QCOMPARE(visibleItems(matcher, titles, u("кошка")), words("Кошка и собака"));
    QCOMPARE(visibleItems(matcher, titles, u("и")), words("Кошка и собака"));
    QCOMPARE(visibleItems(matcher, titles, u("кошкасобака")), words("кошка—собака"));
}

QTEST_GUILESS_MAIN(TestSearchMatch)
#include "tst_searchmatch.moc"
