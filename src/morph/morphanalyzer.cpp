/*
 * Loads a folder of dictionary files into memory-mapped automata and tables, then analyses single
 * words against them. open() runs load(), which maps every file through mapFile() in a fixed order
 * and checks the later tables against the earlier ones. parse() and normalForms() both pass a word
 * through analyse(). A dictionary hit, on the whole word or after a known prefix, fills a Lookup
 * of spellings and matches; bestDictionaryMatch() ranks them and normalFormBytes() builds the
 * normal forms. Any other word comes back as one Parse, built from hyphen rules, an ending guess
 * or the word itself. Each call keeps its Lookup on the stack.
 */
#include "morph/morphanalyzer.h"

#include <algorithm>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "morph/cp1251.h"
#include "morph/jsonarray.h"

namespace {

// A word longer than this many bytes does not encode, so it is never looked up whole.
constexpr int maxWordBytes = 48;
// A normal form may be longer than its word; three times the word's room bounds what
// normalFormBytes() builds.
constexpr int maxNormalFormBytes = 3 * maxWordBytes;
// In the automata this byte ends a word's spelling, and the keys after it are that word's
// analyses.
constexpr unsigned char separator = 0x01;
constexpr unsigned char letterYe = 0xE5; // е
constexpr unsigned char letterYo = 0xB8; // ё
// A frequency of 1000000 therefore means a probability of one.
constexpr uint32_t certain = 1000000;    // word-tag frequencies are stored as millionths

// The paradigm prefixes the dictionary was compiled with, by index.
const std::string paradigmPrefixes[3] = {std::string(), std::string("\xEF\xEE"), std::string("\xED\xE0\xE8")};

// Parts of speech and marks whose forms are closed classes: a guess never assigns them.
const char *const unproductive[] = {"NUMR", "NPRO", "PRED", "PREP", "CONJ", "PRCL", "INTJ", "Apro"};

// Two key bytes give one 16-bit number. For example, bytes 0x03 and 0x0A give (0x02 << 6) + 0x05 =
// 133.
inline uint16_t decodeNumber(const unsigned char *p)
{
    return static_cast<uint16_t>(((p[0] ^ 1) << 6) + (p[1] >> 1));
}

bool containsCyrillic(const QString &s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // This is the Cyrillic block U+0400..U+04FF. A word with no character in it is taken as
        // its own normal form.
        if ((u >= 0x0400 && u <= 0x04FF))
            return true;
    }
    return false;
}

// Prefixes that may stand before a dictionary word, as dictionary bytes, longest first so that
// "сверх" is tried before "с...".
const std::vector<std::string> &knownPrefixes()
{
    // The list is built once, on first use. A prefix that cannot be encoded is dropped, and the
    // stable sort keeps the list's order among prefixes of equal length.
    static const std::vector<std::string> prefixes = [] {
        const QString list = QStringLiteral(
            "электро экстра ультра псевдо сверх супер транс контр мульти микро макро гипер видео аудио радио "
            "квази интер нейро космо астро фото кино мото вело авто авиа аэро гидро агро анти архи мега нано "
            "мини теле поли моно пере недо полу само обще пост пред после меж нео эко экс био гео евро не");
        std::vector<std::string> out;
        for (const QString &p : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            unsigned char b[maxWordBytes];
            int n = 0;
            if (cp1251::encode(p, b, maxWordBytes, &n))
                out.emplace_back(reinterpret_cast<const char *>(b), size_t(n));
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
        return out;
    }();
    return prefixes;
}

} // namespace

// A word made ready for the automata: lower-cased, and its dictionary bytes when it has them.
struct MorphAnalyzer::Key
{
    explicit Key(const QString &word)
        : lower(word.toLower())
    {
        // Encoding fails for a word over maxWordBytes or for one with a character that has no
        // byte; such a key is never looked up whole.
        encoded = cp1251::encode(lower, bytes, maxWordBytes, &length);
    }
    QString lower;
    unsigned char bytes[maxWordBytes];
    int length = 0;
    bool encoded = false;
};

// One analysis found in an automaton. variant indexes the Lookup's spellings, and count is read
// only from ending-guess payloads. paradigm and form locate the form in the paradigm table, and
// tag is that form's tag, filled in by tagOf().
struct MorphAnalyzer::Match
{
    uint8_t variant;
    uint16_t count;
    uint16_t paradigm;
    uint16_t form;
    uint16_t tag;
};

// The spellings a word was found under (е may stand for ё) and every analysis found for them, in
// the dictionary's order, which decides between equally likely analyses.
struct MorphAnalyzer::Lookup
{
    // The fixed sizes keep a Lookup on the stack. Spellings past 8 and matches past 256 are
    // dropped.
    static constexpr int maxVariants = 8;
    static constexpr int maxMatches = 256;
    unsigned char variants[maxVariants][maxWordBytes];
    int variantLength[maxVariants];
    int variantCount = 0;
    Match matches[maxMatches];
    int matchCount = 0;
};

MorphAnalyzer::MorphAnalyzer() = default;
MorphAnalyzer::~MorphAnalyzer() = default;

QString MorphAnalyzer::defaultDirectory()
{
    // The dicts folder beside the executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dicts");
}

std::unique_ptr<MorphAnalyzer> MorphAnalyzer::open(const QString &dir, QString *error)
{
    // On failure the half-loaded analyser is freed together with its mappings, error gets the
    // reason when it is given, and nullptr is returned.
    std::unique_ptr<MorphAnalyzer> analyzer(new MorphAnalyzer);
    QString reason;
    if (!analyzer->load(dir.isEmpty() ? defaultDirectory() : dir, &reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return analyzer;
}

const unsigned char *MorphAnalyzer::mapFile(const QString &dir, const QString &name, qint64 *size,
                                            QString *error)
{
    // On success the QFile is kept in m_files, because Qt unmaps a file's memory when the QFile is
    // closed or destroyed. On any failure it is destroyed here.
    auto file = std::make_unique<QFile>(QDir(dir).filePath(name));
    const QString path = QDir::toNativeSeparators(file->fileName());
    if (!file->exists()) {
        *error = QStringLiteral("morphology dictionary file %1 is missing").arg(path);
        return nullptr;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("morphology dictionary file %1 cannot be read: %2").arg(path, file->errorString());
        return nullptr;
    }
    *size = file->size();
    if (*size <= 0) {
        *error = QStringLiteral("morphology dictionary file %1 is empty").arg(path);
        return nullptr;
    }
    const unsigned char *data = file->map(0, *size);
    if (!data) {
        *error = QStringLiteral("morphology dictionary file %1 cannot be mapped: %2")
                     .arg(path, file->errorString());
        return nullptr;
    }
    m_files.push_back(std::move(file));
    return data;
}

// Maps the automata first, then the suffix, tag and paradigm tables. The paradigms are checked
// against the suffix and tag counts, so that order is required. The first failure ends the load,
// with its reason in error.
bool MorphAnalyzer::load(const QString &dir, QString *error)
{
    if (!QFileInfo(dir).isDir()) {
        *error =
            QStringLiteral("morphology dictionary folder %1 is missing").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    // Returns false, so that return damaged(...) ends the load with a message naming the file.
    auto damaged = [&](const QString &name, const QString &why) {
        *error = QStringLiteral("morphology dictionary file %1 is damaged: %2")
                     .arg(QDir::toNativeSeparators(QDir(dir).filePath(name)), why);
        return false;
    };
    // Every mapFile() call shares this variable, so each table is read right after its own call
    // has set it.
    qint64 size = 0;
    auto attach = [&](Dawg *dawg, const QString &name) {
        const unsigned char *data = mapFile(dir, name, &size, error);
        if (!data)
            return false;
        QString why;
        if (!dawg->attach(data, size, &why))
            return damaged(name, why);
        return true;
    };
    if (!attach(&m_words, QStringLiteral("words.dawg")) ||
        !attach(&m_probabilities, QStringLiteral("p_t_given_w.intdawg")))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!attach(&m_predictionSuffixes[i], QStringLiteral("prediction-suffixes-%1.dawg").arg(i)))
            return false;
    }

    const QString suffixesName = QStringLiteral("suffixes.json");
    const auto *suffixes = reinterpret_cast<const char *>(mapFile(dir, suffixesName, &size, error));
    if (!suffixes)
        return false;
    // Suffix k spans m_suffixBytes from offsets[k] up to offsets[k+1]. For example, suffixes of 0,
    // 1 and 3 bytes give offsets 0, 0, 1, 4.
    m_suffixOffsets.assign(1, 0);
    QString badSuffix;
    const bool suffixesRead = jsonarray::forEachString(suffixes, size, [&](const std::string &s) {
        unsigned char bytes[maxWordBytes];
        int length = 0;
        const QString text = QString::fromUtf8(s.data(), int(s.size()));
        // Each suffix must encode into dictionary bytes. The failing text is kept for the message,
        // and an empty badSuffix afterwards means the JSON itself was wrong.
        if (!cp1251::encode(text, bytes, maxWordBytes, &length)) {
            badSuffix = text;
            return false;
        }
        m_suffixBytes.append(reinterpret_cast<const char *>(bytes), size_t(length));
        m_suffixOffsets.push_back(uint32_t(m_suffixBytes.size()));
        return true;
    });
    if (!suffixesRead)
        return damaged(suffixesName, badSuffix.isEmpty()
                                         ? QStringLiteral("not an array of strings")
                                         : QStringLiteral("unusable suffix \"%1\"").arg(badSuffix));

    const QString tagsName = QStringLiteral("gramtab-opencorpora-int.json");
    const auto *tags = reinterpret_cast<const char *>(mapFile(dir, tagsName, &size, error));
    if (!tags)
        return false;
    const bool tagsRead = jsonarray::forEachString(tags, size, [&](const std::string &s) {
        // An empty tag string marks the whole table as damaged.
        if (s.empty())
            return false;
        Tag tag;
        tag.text = s;
        // The part of speech is the text before the first comma or space, so "NOUN,inan,masc
        // sing,nomn" gives NOUN.
        const size_t posEnd = s.find_first_of(", ");
        tag.pos = QString::fromLatin1(s.data(), int(posEnd == std::string::npos ? s.size() : posEnd));
        // A tag is unproductive when any listed grammeme stands in it as a whole item, bounded by
        // the text's ends, commas or spaces. For example, "ADJF,Apro sing" is unproductive.
        for (const char *g : unproductive) {
            const size_t at = s.find(g);
            const size_t end = at + std::strlen(g);
            if (at != std::string::npos && (at == 0 || s[at - 1] == ',' || s[at - 1] == ' ') &&
                (end == s.size() || s[end] == ',' || s[end] == ' '))
                tag.productive = false;
        }
        m_tags.push_back(std::move(tag));
        return true;
    });
    if (!tagsRead || m_tags.empty())
        return damaged(tagsName, QStringLiteral("not an array of tags"));

    const QString paradigmsName = QStringLiteral("paradigms.array");
    const unsigned char *paradigms = mapFile(dir, paradigmsName, &size, error);
    if (!paradigms)
        return false;
    // The file is a sequence of 16-bit values: the paradigm count, then for each paradigm its
    // length 3F followed by F suffix indexes, F tag indexes and F prefix indexes, where F is its
    // form count.
    m_paradigmData = reinterpret_cast<const uint16_t *>(paradigms);
    // The size is counted in 16-bit values, so an odd last byte is ignored.
    m_paradigmDataSize = uint32_t(qMin<qint64>(size / 2, 0x7FFFFFFF));
    if (m_paradigmDataSize < 1)
        return damaged(paradigmsName, QStringLiteral("no paradigm count"));
    const uint32_t count = m_paradigmData[0];
    const uint32_t suffixCount = uint32_t(m_suffixOffsets.size() - 1);
    m_paradigms.reserve(count);
    uint32_t at = 1;
    // Every index is checked here against the tables, so paradigmValue() and normalFormBytes() can
    // read without checks later.
    for (uint32_t p = 0; p < count; ++p) {
        if (at >= m_paradigmDataSize)
            return damaged(paradigmsName, QStringLiteral("paradigm %1 is cut off").arg(p));
        const uint32_t length = m_paradigmData[at++];
        if (length == 0 || length % 3 != 0 || at + length > m_paradigmDataSize)
            return damaged(paradigmsName, QStringLiteral("paradigm %1 has a bad length").arg(p));
        const uint32_t forms = length / 3;
        for (uint32_t f = 0; f < forms; ++f) {
            if (m_paradigmData[at + f] >= suffixCount || m_paradigmData[at + forms + f] >= m_tags.size() ||
                m_paradigmData[at + 2 * forms + f] >= 3)
                return damaged(paradigmsName, QStringLiteral("paradigm %1 refers past the tables").arg(p));
        }
        // Each entry keeps where the paradigm's values start and its form count.
        m_paradigms.push_back({at, uint16_t(forms)});
        at += length;
    }
    return true;
}

uint16_t MorphAnalyzer::paradigmValue(uint16_t paradigm, uint32_t i) const
{
    // Returns value i of the paradigm's block: suffixes at 0..F-1, tags at F..2F-1 and prefix
    // indexes at 2F..3F-1. The caller must keep paradigm and i in range.
    return m_paradigmData[m_paradigms[paradigm].offset + i];
}

bool MorphAnalyzer::tagOf(uint16_t paradigm, uint16_t form, uint16_t *tag) const
{
    // Payloads that name a paradigm or form outside the table are rejected here, and collect()
    // drops their matches.
    if (paradigm >= m_paradigms.size() || form >= m_paradigms[paradigm].formCount)
        return false;
    *tag = paradigmValue(paradigm, m_paradigms[paradigm].formCount + form);
    return true;
}

// Walks the word's bytes from index, also taking ё wherever the word has е. At the word's end it
// follows the separator and reads every payload of payloadLength bytes: 4 for paradigm and form,
// or 6 for count, paradigm and form. Each spelling that yields at least one match becomes the next
// variant, and its matches carry that variant's number. path holds the spelling built so far.
void MorphAnalyzer::collect(const Dawg &dawg, int payloadLength, const unsigned char *word, int length,
                            int pos, uint32_t index, unsigned char *path, Lookup *out) const
{
    if (pos == length) {
        uint32_t payload = index;
        // With 8 variants already, or no separator after these bytes, this spelling adds nothing.
        if (out->variantCount == Lookup::maxVariants || !dawg.follow(separator, &payload))
            return;
        const int variant = out->variantCount;
        const int before = out->matchCount;
        dawg.forEachSuffix(payload, payloadLength, Lookup::maxMatches, [&](const unsigned char *key, int) {
            Match m{};
            m.variant = uint8_t(variant);
            if (payloadLength == 4) {
                m.paradigm = decodeNumber(key);
                m.form = decodeNumber(key + 2);
            } else {
                m.count = decodeNumber(key);
                m.paradigm = decodeNumber(key + 2);
                m.form = decodeNumber(key + 4);
            }
            if (out->matchCount < Lookup::maxMatches && tagOf(m.paradigm, m.form, &m.tag))
                out->matches[out->matchCount++] = m;
        });
        // A variant number is only claimed when matches were added, so each match's variant index
        // stays valid.
        if (out->matchCount > before) {
            std::memcpy(out->variants[variant], path, size_t(length));
            out->variantLength[variant] = length;
            ++out->variantCount;
        }
        return;
    }
    // The dictionary spells ё where it belongs, while people often write е: try both, plain first.
    const unsigned char c = word[pos];
    uint32_t next = index;
    if (dawg.follow(c, &next)) {
        path[pos] = c;
        collect(dawg, payloadLength, word, length, pos + 1, next, path, out);
    }
    next = index;
    // A word with two е letters can thus reach up to four spellings, each its own variant.
    if (c == letterYe && dawg.follow(letterYo, &next)) {
        path[pos] = letterYo;
        collect(dawg, payloadLength, word, length, pos + 1, next, path, out);
    }
}

// Appends to out, so out must start empty. Returns true when some spelling of the word has an
// analysis.
bool MorphAnalyzer::lookupDictionary(const unsigned char *word, int length, Lookup *out) const
{
    unsigned char path[maxWordBytes];
    collect(m_words, 4, word, length, 0, Dawg::root, path, out);
    return out->matchCount > 0;
}

int MorphAnalyzer::bestDictionaryMatch(const Lookup &lookup, bool productiveOnly) const
{
    // The word-tag frequencies rank the analyses. An analysis the frequencies do not list ranks as
    // certain, and ties go to the dictionary's order, so the choice is the same on every run.
    uint32_t wordIndex[Lookup::maxVariants];
    bool hasWord[Lookup::maxVariants];
    // A spelling is looked up as its bytes followed by ':'. Without that path, every analysis of
    // the spelling ranks as certain.
    for (int v = 0; v < lookup.variantCount; ++v) {
        wordIndex[v] = Dawg::root;
        hasWord[v] = m_probabilities.follow(lookup.variants[v], lookup.variantLength[v], &wordIndex[v]) &&
                     m_probabilities.follow(':', &wordIndex[v]);
    }
    // Tags of one word share long beginnings ("NOUN,inan,masc sing,"): the walk resumes where the
    // previous tag of the same spelling parted from this one.
    uint32_t states[128];
    int statesValid = 0;
    const std::string *previous = nullptr;
    int previousVariant = -1;
    int best = -1;
    uint32_t bestScore = 0;
    for (int i = 0; i < lookup.matchCount; ++i) {
        const Match &m = lookup.matches[i];
        const Tag &tag = m_tags[m.tag];
        if (productiveOnly && !tag.productive)
            continue;
        uint32_t score = certain;
        if (hasWord[m.variant]) {
            const std::string &text = tag.text;
            const int length = qMin(int(text.size()), 127);
            int common = 0;
            // For example, after "NOUN,inan,masc sing,nomn", the tag "NOUN,inan,masc sing,accs"
            // shares 20 bytes and resumes from states[20]. Only the states reached on the previous
            // walk are reused.
            if (previous && previousVariant == m.variant) {
                const int limit = qMin(statesValid, length);
                while (common < limit && (*previous)[size_t(common)] == text[size_t(common)])
                    ++common;
            } else {
                // A new spelling starts from its own ':' node.
                states[0] = wordIndex[m.variant];
            }
            statesValid = common;
            uint32_t index = states[common];
            while (statesValid < length && m_probabilities.follow(uint8_t(text[size_t(statesValid)]), &index))
                states[++statesValid] = index;
            previous = &text;
            previousVariant = m.variant;
            uint32_t value = 0;
            // A tag scores its stored value only when it is walked to its end and that value
            // exists.
            if (statesValid == int(text.size()) && m_probabilities.hasValue(index) &&
                m_probabilities.value(index, &value))
                score = value;
        }
        // With productiveOnly and no open-class analysis, best stays -1.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
            // Nothing ranks above certain, and ties keep the earlier analysis.
            if (score >= certain)
                break;
        }
    }
    return best;
}

// The word is formPrefix + stem + formSuffix, and the normal form is lemmaPrefix + stem +
// lemmaSuffix, with form 0 being the lemma. For example, a 6-byte word with no prefixes, a 2-byte
// form suffix and a 1-byte lemma suffix keeps a 4-byte stem and gives 5 bytes. out needs room for
// maxNormalFormBytes.
int MorphAnalyzer::normalFormBytes(const Lookup &lookup, int match, unsigned char *out) const
{
    const Match &m = lookup.matches[match];
    const unsigned char *word = lookup.variants[m.variant];
    const int length = lookup.variantLength[m.variant];
    const uint32_t forms = m_paradigms[m.paradigm].formCount;
    const std::string &formPrefix = paradigmPrefixes[paradigmValue(m.paradigm, 2 * forms + m.form)];
    const uint16_t formSuffix = paradigmValue(m.paradigm, m.form);
    const int suffixLength = int(m_suffixOffsets[formSuffix + 1] - m_suffixOffsets[formSuffix]);
    const int prefixLength = int(formPrefix.size());
    const std::string &lemmaPrefix = paradigmPrefixes[paradigmValue(m.paradigm, 2 * forms)];
    const uint16_t lemmaSuffix = paradigmValue(m.paradigm, 0);
    const uint32_t from = m_suffixOffsets[lemmaSuffix];
    const int lemmaSuffixLength = int(m_suffixOffsets[lemmaSuffix + 1] - from);
    const int stemLength = length - prefixLength - suffixLength;
    // A damaged paradigm that does not fit the word leaves the word as it is.
    if (stemLength < 0 || int(lemmaPrefix.size()) + stemLength + lemmaSuffixLength > maxNormalFormBytes) {
        std::memcpy(out, word, size_t(length));
        return length;
    }
    int n = 0;
    std::memcpy(out, lemmaPrefix.data(), lemmaPrefix.size());
    n += int(lemmaPrefix.size());
    std::memcpy(out + n, word + prefixLength, size_t(stemLength));
    n += stemLength;
    std::memcpy(out + n, m_suffixBytes.data() + from, size_t(lemmaSuffixLength));
    n += lemmaSuffixLength;
    return n;
}

QString MorphAnalyzer::normalForm(const Lookup &lookup, int match) const
{
    // Sized for the longest result normalFormBytes() can write.
    unsigned char out[maxNormalFormBytes];
    return cp1251::decode(out, normalFormBytes(lookup, match, out));
}

// Returns false when no spelling is in the dictionary or, with productiveOnly, when none of its
// analyses is open-class.
bool MorphAnalyzer::parseDictionaryWord(const unsigned char *word, int length, bool productiveOnly,
                                        Parse *out) const
{
    Lookup lookup;
    if (!lookupDictionary(word, length, &lookup))
        return false;
    const int best = bestDictionaryMatch(lookup, productiveOnly);
    if (best < 0)
        return false;
    out->normalForm = normalForm(lookup, best);
    out->tag = m_tags[lookup.matches[best].tag].pos;
    return true;
}

bool MorphAnalyzer::bestPrediction(const unsigned char *word, int length, Lookup *out, int *best) const
{
    // Guesses the paradigm from the word's ending (after one of the paradigm prefixes), longest
    // known ending first, preferring the ending most frequent in the dictionary; only open-class
    // analyses are guessed. The candidate spelling is kept in out's variants.
    static constexpr int weights[6] = {0, 2, 3, 4, 5, 6};
    int bestWeight = 0;
    *best = -1;
    for (int p = 0; p < 3; ++p) {
        const std::string &prefix = paradigmPrefixes[p];
        const int prefixLength = int(prefix.size());
        // The prefix must be followed by at least one byte.
        if (length <= prefixLength || std::memcmp(word, prefix.data(), size_t(prefixLength)) != 0)
            continue;
        const int baseLength = length - prefixLength;
        int minimum = 1;
        // Endings run from min(5, base length - 1) bytes down, so at least one base byte always
        // stays. Once length n finds an open-class ending, only n - 1 is still tried. With a base
        // length of 8, a hit at 5 bytes stops the loop after trying 4.
        for (int n = qMin(5, baseLength - 1); n >= minimum; --n) {
            Lookup found;
            unsigned char path[maxWordBytes];
            collect(m_predictionSuffixes[p], 6, word + length - n, n, 0, Dawg::root, path, &found);
            int groupBest = -1;
            for (int i = 0; i < found.matchCount; ++i) {
                const Match &m = found.matches[i];
                if (!m_tags[m.tag].productive)
                    continue;
                // Among one length's endings, the one with the highest dictionary count wins, and
                // equal counts keep the first.
                if (groupBest < 0 || m.count > found.matches[groupBest].count)
                    groupBest = i;
            }
            if (groupBest < 0)
                continue;
            minimum = qMax(n - 1, 1);
            const Match &m = found.matches[groupBest];
            // Each length's best ending weighs the same whatever its count; earlier ones win ties.
            if (*best >= 0 && weights[n] <= bestWeight)
                continue;
            if (out->variantCount == 0)
                out->variantCount = 1;
            // The spelling is the word's own bytes before the ending plus the ending as stored,
            // which may spell ё for е. Only variant 0 and one match are kept.
            unsigned char *spelling = out->variants[0];
            std::memcpy(spelling, word, size_t(length - n));
            std::memcpy(spelling + length - n, found.variants[m.variant], size_t(n));
            out->variantLength[0] = length;
            out->matches[0] = m;
            out->matches[0].variant = 0;
            out->matchCount = 1;
            *best = 0;
            bestWeight = weights[n];
        }
    }
    return *best >= 0;
}

// Handles hyphenated words that the dictionary does not hold whole. A leading, trailing or doubled
// hyphen fails at once.
bool MorphAnalyzer::parseHyphenated(const QString &word, Parse *out) const
{
    const QChar hyphen = QLatin1Char('-');
    if (word.startsWith(hyphen) || word.endsWith(hyphen) || word.contains(QStringLiteral("--")))
        return false;
    auto dictionary = [this](const QString &w, Parse *p) {
        unsigned char bytes[maxWordBytes];
        int length = 0;
        // Parts are looked up with every analysis counting, open-class or not.
        return cp1251::encode(w, bytes, maxWordBytes, &length) &&
               parseDictionaryWord(bytes, length, false, p);
    };
    // A word with an attached particle keeps the particle on its normal form.
    static const QString particles[] = {QStringLiteral("-то"), QStringLiteral("-ка"), QStringLiteral("-таки"),
                                        QStringLiteral("-де"), QStringLiteral("-с")};
    Parse base;
    for (const QString &particle : particles) {
        // Particles are tried in list order, and the first whose base is in the dictionary wins.
        if (word.endsWith(particle) && dictionary(word.left(word.size() - particle.size()), &base)) {
            *out = {base.normalForm + particle, base.tag};
            return true;
        }
    }
    const int cut = word.lastIndexOf(hyphen);
    Parse right;
    // The part after the last hyphen must be a dictionary word, and its tag becomes the result's
    // tag.
    if (!dictionary(word.mid(cut + 1), &right))
        return false;
    Parse left;
    // With exactly one hyphen and two parts of the same part of speech, both parts are normalised
    // and joined by the hyphen. Otherwise everything up to and including the last hyphen is kept
    // as written.
    if (word.indexOf(hyphen) == cut && dictionary(word.left(cut), &left) && left.tag == right.tag)
        *out = {left.normalForm + hyphen + right.normalForm, right.tag};
    else
        *out = {word.left(cut + 1) + right.normalForm, right.tag};
    return true;
}

// Returns true when lookup holds dictionary analyses, either of the whole word or of the rest
// after a known prefix of prefixLength bytes. Otherwise it returns false with the single answer in
// single. The whole word, the non-Cyrillic rule, hyphens, the unencodable rule, known prefixes and
// an ending guess for words of at least 4 bytes are tried in turn. If all fail, the word is its
// own normal form with no part of speech.
bool MorphAnalyzer::analyse(const Key &key, Lookup *lookup, int *prefixLength, Parse *single) const
{
    *prefixLength = 0;
    if (key.encoded && lookupDictionary(key.bytes, key.length, lookup))
        return true;
    // Numbers, punctuation and Latin-script words are their own normal form, with no part of speech.
    if (!containsCyrillic(key.lower)) {
        *single = {key.lower, QString()};
        return false;
    }
    // Hyphenated words are tried before the encoding check, since each part is encoded on its own.
    if (key.lower.contains(QLatin1Char('-')) && parseHyphenated(key.lower, single))
        return false;
    if (!key.encoded) {
        *single = {key.lower, QString()};
        return false;
    }

    // A known prefix before a dictionary word: the prefix stays on the normal form, and only
    // open-class analyses of the rest count.
    for (const std::string &prefix : knownPrefixes()) {
        const int n = int(prefix.size());
        // The rest must keep at least 3 bytes. Prefixes come longest first, so the longest prefix
        // whose rest qualifies wins.
        if (key.length - n < 3 || std::memcmp(key.bytes, prefix.data(), size_t(n)) != 0)
            continue;
        // lookupDictionary() appends, so every attempt starts from an empty Lookup.
        lookup->variantCount = 0;
        lookup->matchCount = 0;
        if (lookupDictionary(key.bytes + n, key.length - n, lookup) && hasProductiveMatch(*lookup)) {
            *prefixLength = n;
            return true;
        }
    }

    // A failed prefix attempt may have left matches behind.
    lookup->variantCount = 0;
    lookup->matchCount = 0;
    int best = -1;
    if (key.length >= 4 && bestPrediction(key.bytes, key.length, lookup, &best))
        *single = {normalForm(*lookup, best), m_tags[lookup->matches[best].tag].pos};
    else
        *single = {key.lower, QString()};
    return false;
}

bool MorphAnalyzer::hasProductiveMatch(const Lookup &lookup) const
{
    for (int i = 0; i < lookup.matchCount; ++i) {
        if (m_tags[lookup.matches[i].tag].productive)
            return true;
    }
    return false;
}

MorphAnalyzer::Parse MorphAnalyzer::parse(const QString &word) const
{
    if (word.isEmpty())
        return {};
    const Key key(word);
    Lookup lookup;
    int prefixLength = 0;
    Parse result;
    if (!analyse(key, &lookup, &prefixLength, &result))
        return result;
    // analyse() returns true only with at least one match, and with a productive one when a prefix
    // was cut, so best is never -1 here.
    const int best = bestDictionaryMatch(lookup, prefixLength > 0);
    result.normalForm = normalForm(lookup, best);
    // The prefix is put back as the word's own lower-cased letters.
    if (prefixLength > 0)
        result.normalForm.prepend(cp1251::decode(key.bytes, prefixLength));
    result.tag = m_tags[lookup.matches[best].tag].pos;
    return result;
}

// Puts every distinct normal form of the word into forms, in dictionary order, and the best
// analysis's part of speech into tag when one is given. A word outside the dictionary gives its
// single answer. After a known prefix, only open-class analyses count and each form gets the
// prefix back.
void MorphAnalyzer::normalForms(const QString &word, QStringList *forms, QString *tag) const
{
    forms->clear();
    if (tag)
        tag->clear();
    if (word.isEmpty())
        return;
    const Key key(word);
    Lookup lookup;
    int prefixLength = 0;
    Parse single;
    if (!analyse(key, &lookup, &prefixLength, &single)) {
        forms->append(single.normalForm);
        if (tag)
            *tag = single.tag;
        return;
    }
    if (tag)
        *tag = m_tags[lookup.matches[bestDictionaryMatch(lookup, prefixLength > 0)].tag].pos;
    const QString prefix = prefixLength > 0 ? cp1251::decode(key.bytes, prefixLength) : QString();
    // Analyses of one word mostly share their normal form: repeats are recognised by their bytes,
    // so that each distinct form is decoded once.
    unsigned char seen[1024];
    int seenUsed = 0;
    int seenAt[32];
    int seenLength[32];
    int seenCount = 0;
    for (int i = 0; i < lookup.matchCount; ++i) {
        if (prefixLength > 0 && !m_tags[lookup.matches[i].tag].productive)
            continue;
        unsigned char form[maxNormalFormBytes];
        const int length = normalFormBytes(lookup, i, form);
        bool repeated = false;
        for (int j = 0; j < seenCount && !repeated; ++j)
            repeated = seenLength[j] == length && std::memcmp(seen + seenAt[j], form, size_t(length)) == 0;
        if (repeated)
            continue;
        const QString text = prefix + cp1251::decode(form, length);
        if (seenCount < 32 && seenUsed + length <= int(sizeof seen)) {
            std::memcpy(seen + seenUsed, form, size_t(length));
            seenAt[seenCount] = seenUsed;
            seenLength[seenCount++] = length;
            seenUsed += length;
        } else if (forms->contains(text)) {
            continue;
        }
        forms->append(text);
    }
}

QStringList MorphAnalyzer::normalForms(const QString &word) const
{
    QStringList forms;
    normalForms(word, &forms);
    return forms;
}

// Calls f once per dictionary word, in ascending byte order, with the distinct parts of speech of
// its analyses in payload order. Each frame holds a node and the next label to try there.
void MorphAnalyzer::forEachDictionaryWord(
    const std::function<void(const QString &word, const QStringList &partsOfSpeech)> &f) const
{
    // Depth-first over the automaton; a separator transition marks the end of a word.
    struct Frame
    {
        uint32_t index;
        unsigned char label;
    };
    std::vector<Frame> stack;
    unsigned char key[maxWordBytes];
    stack.push_back({Dawg::root, m_words.firstChild(Dawg::root)});
    while (!stack.empty()) {
        Frame &top = stack.back();
        const unsigned char label = top.label;
        if (!label) {
            stack.pop_back();
            continue;
        }
        uint32_t child = top.index;
        const bool ok = m_words.follow(label, &child);
        const unsigned char next = ok ? m_words.nextSibling(child) : 0;
        // Sibling labels must rise. A label not above the current one ends this node's children,
        // so a damaged guide cannot loop.
        top.label = next > label ? next : 0;
        if (!ok)
            continue;
        // Depth is the number of spelling bytes gathered in key so far.
        const int depth = int(stack.size()) - 1;
        if (label == separator) {
            QStringList parts;
            // A word's payloads are 4 bytes: paradigm, then form.
            m_words.forEachSuffix(child, 4, Lookup::maxMatches, [&](const unsigned char *payload, int) {
                uint16_t tag = 0;
                if (tagOf(decodeNumber(payload), decodeNumber(payload + 2), &tag) &&
                    !parts.contains(m_tags[tag].pos))
                    parts.append(m_tags[tag].pos);
            });
            f(cp1251::decode(key, depth), parts);
        } else if (depth < maxWordBytes) {
            key[depth] = label;
            stack.push_back({child, m_words.firstChild(child)});
        }
    }
}
