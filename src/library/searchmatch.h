#pragma once

#include <functional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

class MorphAnalyzer;

// The word matching of the library search. It needs no widgets: the list filter runs one search
// as setQuery() with the field's text, then shows() for the title of each row.
//
// A text's words are its runs of non-whitespace. A word is left out when the most probable
// analysis of it as written (punctuation still attached) is a function word; otherwise its
// removal-set characters are deleted and it stands for the normal forms of all the analyses of
// the rest. A query and a title match when any of their words share any normal form, so «лесу»
// (a form of «лес» and of «леса») finds «Зимний лес».
//
// Words are analysed once and each title's forms are kept, so a search over titles seen before
// costs one look-up per title; the analyser is deterministic, so the caches give exactly the
// answers an uncached search would.
class SearchMatcher
{
public:
    // The text whose words are searched, for a title as the list shows it.
    using TitleText = std::function<QString(const QString &title)>;

    // The analyser is shared and must outlive the matcher. Without one (its dictionary failed to
    // load) no word counts as a function word and every word is its own normal form. Without
    // titleText a title is searched as it is.
    explicit SearchMatcher(const MorphAnalyzer *analyzer, TitleText titleText = {});
    ~SearchMatcher();
    SearchMatcher(const SearchMatcher &) = delete;
    SearchMatcher &operator=(const SearchMatcher &) = delete;

    // The characters deleted from the query and from each word: / \ : * ? « < > | » - – — . ,
    static QString removalSet();
    // text with every removal-set character deleted; nothing is put in their place.
    static QString removeRemovalSet(QString text);
    // Prepositions, conjunctions, particles and interjections: words the search leaves out.
    static bool isExcludedPartOfSpeech(const QString &tag);

    // Starts a search for the text of the search field. With its removal-set characters deleted,
    // a field left empty shows every row; one of spaces or function words only shows none.
    void setQuery(const QString &field);
    // Whether the current search shows every row whatever its title.
    bool showsAll() const { return m_showsAll; }
    // Whether the current search shows a row with this title.
    bool shows(const QString &title) const;

    // The normal forms, sorted, that the current query and a title are compared by.
    QStringList queryForms() const;
    QStringList titleForms(const QString &title) const;

    // Forgets every cached analysis and title; the current search stays as it is. setQuery() does
    // this by itself once the caches have grown large, so that browsing many collections cannot
    // grow them without end.
    void clearCache();
    int cachedWords() const { return int(m_words.size()); }
    int cachedTitles() const { return int(m_titles.size()); }

private:
    // Numbers standing for normal forms, sorted and distinct, so that comparing a title with the
    // query compares a few integers instead of strings.
    using Forms = std::vector<quint32>;
    struct Word
    {
        QString text; // owns the characters the cache key points to
        Forms forms;  // none for a function word
    };

    const Word &word(QStringView text) const;
    Forms formsOf(const QString &lowerText) const;
    const Forms &titleFormIds(const QString &title) const;
    quint32 formId(const QString &form) const;
    QStringList formTexts(const Forms &forms) const;

    const MorphAnalyzer *m_analyzer;
    TitleText m_titleText;
    // Keyed by views of the stored words, so that looking up a word of a title copies nothing.
    mutable QHash<QStringView, Word> m_words;
    mutable QHash<QString, Forms> m_titles;
    mutable QHash<QString, quint32> m_formIds;
    mutable std::vector<QString> m_formTexts; // by number
    mutable QStringList m_analyses;           // reused for every word analysed
    QString m_queryText;                      // lower-cased, removal set deleted
    Forms m_query;
    bool m_showsAll = true;
};
