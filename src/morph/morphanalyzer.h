#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "morph/dawg.h"

class QFile;

// Russian morphological analysis over the OpenCorpora dictionary compiled in the "az" package
// (words, paradigms, prediction suffixes and word-tag frequencies). The dictionary files are mapped,
// not parsed into objects, so opening is cheap and the memory is shared with the page cache.
//
// parse() is const and keeps no state, so one instance serves the whole program; it is not
// internally synchronised, but concurrent calls are safe because nothing is written.
class MorphAnalyzer
{
public:
    struct Parse
    {
        // Lower-case dictionary (normal) form; for words the dictionary cannot place, the word itself
        // lower-cased.
        QString normalForm;
        // OpenCorpora part-of-speech grammeme ("NOUN", "VERB", "PREP", "CONJ", "PRCL", "INTJ", ...),
        // empty for numbers, punctuation, Latin-script and unknown words.
        QString tag;
    };

    // Opens the dictionary in dir; an empty dir means defaultDirectory(). On failure returns null
    // and puts the reason, naming the file, into *error.
    static std::unique_ptr<MorphAnalyzer> open(const QString &dir, QString *error);
    // "dicts" beside the running executable.
    static QString defaultDirectory();

    ~MorphAnalyzer();
    MorphAnalyzer(const MorphAnalyzer &) = delete;
    MorphAnalyzer &operator=(const MorphAnalyzer &) = delete;

    // The most probable analysis of one word. Letter case does not matter: the word is read as if
    // it could be a proper name whatever its capitals, so that lower-cased text still finds names.
    // The same word always gives the same answer; an empty word gives an empty parse.
    Parse parse(const QString &word) const;

    // Every distinct normal form among the word's analyses, in the dictionary's order: those of all
    // its dictionary analyses (after a known prefix, of the open-class ones, the prefix kept); for
    // a word outside the dictionary, the one form parse() gives. parse(word).normalForm is always
    // among them; an empty word has none. The list is cleared first, so that one list can serve
    // many calls; repeated analyses cost no strings. With tag, it also gives parse(word).tag from
    // the same look-up.
    void normalForms(const QString &word, QStringList *forms, QString *tag = nullptr) const;
    QStringList normalForms(const QString &word) const;

    // Every word form the dictionary holds, once each, in the dictionary's byte order, with the parts
    // of speech of all its analyses (repetitions removed). Takes a few seconds; meant for checks
    // and word lists, not for the interface.
    void forEachDictionaryWord(
        const std::function<void(const QString &word, const QStringList &partsOfSpeech)> &f) const;

private:
    struct Tag
    {
        std::string text;
        QString pos;
        bool productive = true;
    };
    struct Paradigm
    {
        uint32_t offset = 0;
        uint16_t formCount = 0;
    };
    struct Key;
    struct Match;
    struct Lookup;

    MorphAnalyzer();
    bool load(const QString &dir, QString *error);
    const unsigned char *mapFile(const QString &dir, const QString &name, qint64 *size, QString *error);

    bool lookupDictionary(const unsigned char *word, int length, Lookup *out) const;
    void collect(const Dawg &dawg, int payloadLength, const unsigned char *word, int length, int pos,
                 uint32_t index, unsigned char *path, Lookup *out) const;
    int bestDictionaryMatch(const Lookup &lookup, bool productiveOnly) const;
    bool bestPrediction(const unsigned char *word, int length, Lookup *out, int *best) const;
    bool parseDictionaryWord(const unsigned char *word, int length, bool productiveOnly, Parse *out) const;
    bool parseHyphenated(const QString &word, Parse *out) const;
    // Where a word's analyses come from. True when the dictionary holds them: lookup has them all,
    // after a known prefix of prefixLength bytes when that is not 0 (then only the open-class ones
    // count). False for a word outside the dictionary: single is the one analysis it gets.
    bool analyse(const Key &key, Lookup *lookup, int *prefixLength, Parse *single) const;
    bool hasProductiveMatch(const Lookup &lookup) const;
    int normalFormBytes(const Lookup &lookup, int match, unsigned char *out) const;
    QString normalForm(const Lookup &lookup, int match) const;
    bool tagOf(uint16_t paradigm, uint16_t form, uint16_t *tag) const;
    uint16_t paradigmValue(uint16_t paradigm, uint32_t i) const;

    std::vector<std::unique_ptr<QFile>> m_files;
    Dawg m_words;
    Dawg m_probabilities;
    Dawg m_predictionSuffixes[3];
    const uint16_t *m_paradigmData = nullptr;
    uint32_t m_paradigmDataSize = 0;
    std::vector<Paradigm> m_paradigms;
    std::string m_suffixBytes;
    std::vector<uint32_t> m_suffixOffsets; // suffix i is [offsets[i], offsets[i + 1])
    std::vector<Tag> m_tags;
};
