#include "library/searchmatch.h"

#include "morph/morphanalyzer.h"

namespace {

// Enough for the titles of several large collections; past it the cache starts again rather than
// growing without end.
constexpr int cacheLimit = 400000;

const QString &removal()
{
    static const QString set = QStringLiteral("/\\:*?«<>|»-–—.,");
    return set;
}

} // namespace

SearchMatcher::SearchMatcher(const MorphAnalyzer *analyzer)
    : m_analyzer(analyzer)
{
}

QString SearchMatcher::removalSet()
{
    return removal();
}

QString SearchMatcher::removeRemovalSet(QString text)
{
    const QString &set = removal();
    for (const QChar c : set)
        text.remove(c);
    return text;
}

bool SearchMatcher::isExcludedPartOfSpeech(const QString &tag)
{
    return tag == QLatin1String("PREP") || tag == QLatin1String("CONJ") || tag == QLatin1String("PRCL") ||
           tag == QLatin1String("INTJ");
}

template <typename F> void SearchMatcher::forEachWord(const QString &text, F &&f)
{
    const QChar *data = text.constData();
    const int n = text.size();
    int i = 0;
    while (i < n) {
        while (i < n && data[i].isSpace())
            ++i;
        const int start = i;
        while (i < n && !data[i].isSpace())
            ++i;
        if (i > start && !f(data + start, i - start))
            return;
    }
}

const SearchMatcher::Word &SearchMatcher::word(const QChar *data, int size) const
{
    const auto found = m_cache.constFind(QStringView(data, size));
    if (found != m_cache.constEnd())
        return found.value();

    Word w;
    w.text = QString(data, size);
    if (!m_analyzer) {
        w.significant = true;
        w.normalForm = removeRemovalSet(w.text);
    } else if (!isExcludedPartOfSpeech(m_analyzer->parse(w.text).tag)) {
        w.significant = true;
        const QString bare = removeRemovalSet(w.text);
        // An analysis of nothing is nothing: a lone dash contributes "", which no query word has.
        w.normalForm = bare.isEmpty() ? QString() : m_analyzer->parse(bare).normalForm;
    }
    if (m_cache.size() >= cacheLimit)
        m_cache.clear();
    // Moving the string keeps its character buffer, so the view stays valid inside the hash.
    const QStringView key(w.text);
    return m_cache.insert(key, std::move(w)).value();
}

QStringList SearchMatcher::normalForms(const QString &lowerText) const
{
    QStringList forms;
    forEachWord(lowerText, [&](const QChar *data, int size) {
        const Word &w = word(data, size);
        if (w.significant)
            forms.append(w.normalForm);
        return true;
    });
    return forms;
}

QSet<QString> SearchMatcher::normalFormSet(const QString &lowerText) const
{
    const QStringList forms = normalForms(lowerText);
    return QSet<QString>(forms.begin(), forms.end());
}

bool SearchMatcher::sharesNormalForm(const QString &lowerText, const QSet<QString> &forms) const
{
    if (forms.isEmpty())
        return false;
    bool shared = false;
    forEachWord(lowerText, [&](const QChar *data, int size) {
        const Word &w = word(data, size);
        shared = w.significant && forms.contains(w.normalForm);
        return !shared;
    });
    return shared;
}

void SearchMatcher::clearCache() const
{
    m_cache.clear();
}
