#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

class MorphAnalyzer;

// The word matching of the library search: which significant words a text holds, by normal form,
// and whether a title shares one with the query. It needs no widgets; the list filter calls it.
//
// What the list filter does with it, once per search:
//   1. Q = removeRemovalSet(text of the search field). Q is empty only when it has no characters
//      at all; a Q of spaces is not empty (it then has no words and hides every row).
//   2. If Q is not empty: F = normalFormSet(Q.toLower()).
//   3. For each row of the five word-filtered lists: shown when Q is empty, otherwise when
//      sharesNormalForm(display text of the item .toLower(), F).
//   4. For each collection row: shown when its series (role 42 as text) is one of the selected
//      series' display texts and, if Q is not empty, sharesNormalForm(display text .toLower(), F).
// The display text is taken as it is, markup included.
//
// Analyses are cached by word, so a search over titles seen before costs hash look-ups only; the
// analyser is deterministic, so the cache gives exactly the answers it would give uncached.
class SearchMatcher
{
public:
    // The analyser is shared and must outlive the matcher. Without one (its dictionary failed to
    // load) no word counts as a function word and every word is its own normal form.
    explicit SearchMatcher(const MorphAnalyzer *analyzer);

    // The characters deleted from the query and from each word: / \ : * ? « < > | » - – — . ,
    static QString removalSet();
    // text with every removal-set character deleted; nothing is put in their place.
    static QString removeRemovalSet(QString text);
    // Prepositions, conjunctions, particles and interjections: words the search skips.
    static bool isExcludedPartOfSpeech(const QString &tag);

    // The normal forms of the significant words of an already lower-cased text, in order: the text
    // is split at runs of whitespace; a word whose analysis (punctuation still attached) is a
    // function word is skipped; otherwise the removal-set characters are deleted from it and the
    // normal form of the rest is taken. A word made only of removal-set characters gives "", which
    // never matches a query word.
    QStringList normalForms(const QString &lowerText) const;
    QSet<QString> normalFormSet(const QString &lowerText) const;
    // Whether the lower-cased text has at least one normal form in forms (any word in common).
    bool sharesNormalForm(const QString &lowerText, const QSet<QString> &forms) const;

    // Forgets the cached analyses (they stay valid for as long as the analyser lives).
    void clearCache() const;
    int cachedWords() const { return int(m_cache.size()); }

private:
    struct Word
    {
        QString text; // owns the characters the cache key points to
        bool significant = false;
        QString normalForm;
    };
    // The analysis of one word as split, from the cache or the analyser.
    const Word &word(const QChar *data, int size) const;
    template <typename F> static void forEachWord(const QString &text, F &&f);

    const MorphAnalyzer *m_analyzer;
    // Keyed by views of the stored words, so that looking up a word of a title copies nothing.
    mutable QHash<QStringView, Word> m_cache;
};
