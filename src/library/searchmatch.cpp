#include "library/searchmatch.h"

#include <algorithm>

#include "morph/morphanalyzer.h"

namespace {

// Enough for the titles of several large collections; past them the caches start again rather
// than growing without end.
constexpr int wordLimit = 400000;
constexpr int titleLimit = 200000;

const QString &removal()
{
    static const QString set = QStringLiteral("/\\:*?«<>|»-–—.,");
    return set;
}

template <typename F> void forEachWord(const QString &text, F &&f)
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
        if (i > start)
            f(QStringView(data + start, i - start));
    }
}

template <typename T> void sortUnique(std::vector<T> *v)
{
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
}

// Both sorted; the query has a handful of forms and a title a few more.
bool intersects(const std::vector<quint32> &a, const std::vector<quint32> &b)
{
    auto i = a.cbegin();
    auto j = b.cbegin();
    while (i != a.cend() && j != b.cend()) {
        if (*i < *j)
            ++i;
        else if (*j < *i)
            ++j;
        else
            return true;
    }
    return false;
}

} // namespace

SearchMatcher::SearchMatcher(const MorphAnalyzer *analyzer, TitleText titleText)
    : m_analyzer(analyzer)
    , m_titleText(std::move(titleText))
{
}

SearchMatcher::~SearchMatcher() = default;

QString SearchMatcher::removalSet()
{
    return removal();
}

QString SearchMatcher::removeRemovalSet(QString text)
{
    const QString &set = removal();
    const auto removed = [&set](QChar c) { return set.contains(c); };
    // Most words hold none of them, and then the text is returned as it came, uncopied.
    if (std::none_of(text.cbegin(), text.cend(), removed))
        return text;
    QChar *begin = text.data();
    text.truncate(int(std::remove_if(begin, begin + text.size(), removed) - begin));
    return text;
}

bool SearchMatcher::isExcludedPartOfSpeech(const QString &tag)
{
    return tag == QLatin1String("PREP") || tag == QLatin1String("CONJ") || tag == QLatin1String("PRCL") ||
           tag == QLatin1String("INTJ");
}

void SearchMatcher::setQuery(const QString &field)
{
    const QString query = removeRemovalSet(field);
    m_showsAll = query.isEmpty();
    m_queryText = query.toLower();
    if (m_words.size() >= wordLimit || m_titles.size() >= titleLimit)
        clearCache();
    else
        m_query = formsOf(m_queryText);
}

bool SearchMatcher::shows(const QString &title) const
{
    return m_showsAll || (!m_query.empty() && intersects(titleFormIds(title), m_query));
}

QStringList SearchMatcher::queryForms() const
{
    return formTexts(m_query);
}

QStringList SearchMatcher::titleForms(const QString &title) const
{
    return formTexts(titleFormIds(title));
}

void SearchMatcher::clearCache()
{
    m_words.clear();
    m_titles.clear();
    m_formIds.clear();
    m_formTexts.clear();
    // The numbers start again, so the query's forms are numbered anew.
    m_query = formsOf(m_queryText);
}

const SearchMatcher::Word &SearchMatcher::word(QStringView text) const
{
    const auto found = m_words.constFind(text);
    if (found != m_words.constEnd())
        return found.value();

    Word w;
    w.text = text.toString();
    const QString bare = removeRemovalSet(w.text);
    if (!m_analyzer) {
        if (!bare.isEmpty())
            w.forms.push_back(formId(bare));
    } else {
        bool significant = true;
        if (bare.size() == w.text.size()) {
            // Most words carry no removal character: one look-up gives both answers.
            QString tag;
            m_analyzer->normalForms(bare, &m_analyses, &tag);
            significant = !isExcludedPartOfSpeech(tag);
        } else {
            significant = !isExcludedPartOfSpeech(m_analyzer->parse(w.text).tag);
            // A word of removal characters only, such as a lone dash, has no form at all.
            m_analyses.clear();
            if (significant && !bare.isEmpty())
                m_analyzer->normalForms(bare, &m_analyses);
        }
        if (significant) {
            for (const QString &form : qAsConst(m_analyses))
                w.forms.push_back(formId(form));
            sortUnique(&w.forms);
        }
    }
    // The stored word shares these characters and is never changed, so the key stays valid.
    const QStringView key(w.text);
    return m_words.insert(key, std::move(w)).value();
}

SearchMatcher::Forms SearchMatcher::formsOf(const QString &lowerText) const
{
    Forms forms;
    forEachWord(lowerText, [&](QStringView text) {
        const Forms &own = word(text).forms;
        forms.insert(forms.end(), own.cbegin(), own.cend());
    });
    sortUnique(&forms);
    return forms;
}

const SearchMatcher::Forms &SearchMatcher::titleFormIds(const QString &title) const
{
    const auto found = m_titles.constFind(title);
    if (found != m_titles.constEnd())
        return found.value();
    const QString text = m_titleText ? m_titleText(title) : title;
    return m_titles.insert(title, formsOf(text.toLower())).value();
}

quint32 SearchMatcher::formId(const QString &form) const
{
    const auto found = m_formIds.constFind(form);
    if (found != m_formIds.constEnd())
        return found.value();
    const auto id = quint32(m_formTexts.size());
    m_formTexts.push_back(form);
    m_formIds.insert(form, id);
    return id;
}

QStringList SearchMatcher::formTexts(const Forms &forms) const
{
    QStringList texts;
    for (const quint32 id : forms)
        texts.append(m_formTexts[id]);
    texts.sort();
    return texts;
}
