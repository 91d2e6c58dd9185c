/*
 * Tests MorphAnalyzer against its installed dictionary and against damaged copies of it. The parse
 * rows fix the most probable normal form and tag for dictionary words, function words, ё
 * spellings, predicted and prefixed words, hyphenated words and tokens the dictionary cannot hold;
 * each row is also cross-checked against normalForms. A randomised slot checks that any non-empty
 * string gets a non-empty, lower-case analysis that repeats on a second call. The last two slots
 * copy the dictionary into a temporary folder and remove, overwrite or scramble one file. Then
 * open() must either fail with a message naming the reason and file, or, for scrambled automata,
 * keep answering without crashing.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "morph/morphanalyzer.h"
#include "testmain.h"

class TestMorphAnalyzer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void normalForms_data();
    void normalForms();
    void everyStringGetsOneAnalysis();
    void openFails_data();
    void openFails();
    void damagedContentNeverCrashes_data();
    void damagedContentNeverCrashes();

private:
    // A copy of the dictionary the test may damage.
    bool copyDictionary(const QString &to);

    std::unique_ptr<MorphAnalyzer> m_analyzer;
    QString m_dictionary;
};

// The default dictionary folder is kept so that later slots can copy it.
void TestMorphAnalyzer::initTestCase()
{
    m_dictionary = MorphAnalyzer::defaultDirectory();
    QString error;
    m_analyzer = MorphAnalyzer::open(QString(), &error);
    QVERIFY2(m_analyzer, qPrintable(error));
}

void TestMorphAnalyzer::parse_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("normalForm");
    QTest::addColumn<QString>("tag");

    // Each row gives a word, its expected normal form and its tag. An empty tag means the word got
    // no dictionary analysis and comes back as written, in lower case.
    auto row = [](const char *name, const char *word, const char *normal, const char *tag) {
        QTest::newRow(name) << QString::fromUtf8(word) << QString::fromUtf8(normal) << QString::fromUtf8(tag);
    };
    row("inflected noun", "кошки", "кошка", "NOUN");
    row("capitals do not matter", "КОШКОЙ", "кошка", "NOUN");
    row("frequencies choose between noun and verb", "стали", "стать", "VERB");
    // белка and белок are equally frequent for this form: the dictionary's order decides.
    row("equal frequencies keep the dictionary's order", "белки", "белка", "NOUN");
    row("frequencies choose between two nouns", "белка", "белок", "NOUN");
    row("verb form", "читали", "читать", "VERB");
    row("adjective", "зелёными", "зелёный", "ADJF");
    row("conjunction", "и", "и", "CONJ");
    row("preposition", "в", "в", "PREP");
    row("particle", "не", "не", "PRCL");
    row("interjection", "ой", "ой", "INTJ");
    row("hyphenated preposition in the dictionary", "из-за", "из-за", "PREP");
    row("е written for ё", "елки", "ёлка", "NOUN");
    row("ё written", "ёлки", "ёлка", "NOUN");
    // Proper names come back in lower case whether or not the form was capitalised.
    row("lower-case surname", "пушкина", "пушкин", "NOUN");
    row("capitalised surname", "Пушкина", "пушкин", "NOUN");
    row("integer", "1941", "1941", "");
    row("negative real number", "-3,5", "-3,5", "");
    row("Latin word", "Hello", "hello", "");
    row("punctuation", "...", "...", "");
    row("lone dash", "—", "—", "");
    row("brackets stay part of the word", "(фильм)", "(фильм)", "");
    row("attached comma makes an unknown word", "кошка,", "кошка,", "");
    // An unknown word gets a normal form and tag predicted from its ending. A known prefix is kept
    // on the normal form of the dictionary word after it.
    row("unknown word predicted from its ending", "бармаглотами", "бармаглот", "NOUN");
    row("known prefix before a dictionary word", "суперкошками", "суперкошка", "NOUN");
    row("word with a particle", "смотри-ка", "смотреть-ка", "VERB");
    // Each part of a hyphenated word is normalised and the parts are joined again with the hyphen;
    // the particle after смотри- stays as written.
    row("two dictionary words joined by a hyphen", "кошки-мышки", "кошка-мышка", "NOUN");
    // A single character the dictionary cannot hold leaves the whole word unanalysed, even among
    // Cyrillic letters.
    row("characters the dictionary cannot hold", "γάτα", "γάτα", "");
    row("Cyrillic with a character outside the dictionary", "кош☃ка", "кош☃ка", "");
}

void TestMorphAnalyzer::parse()
{
    QFETCH(QString, word);
    QFETCH(QString, normalForm);
    QFETCH(QString, tag);
    const MorphAnalyzer::Parse p = m_analyzer->parse(word);
    QCOMPARE(p.normalForm, normalForm);
    QCOMPARE(p.tag, tag);
    // All the forms with the most probable part of speech, from one look-up, agree.
    QStringList forms;
    QString formsTag;
    // The tag written through the third argument must equal parse's tag, and the list must include
    // parse's normal form.
    m_analyzer->normalForms(word, &forms, &formsTag);
    QVERIFY(forms.contains(normalForm));
    QCOMPARE(formsTag, tag);
}

// Rows list every distinct normal form over all analyses, including less probable ones and other
// parts of speech. The empty word expects an empty list, because splitting "" with SkipEmptyParts
// gives no forms.
void TestMorphAnalyzer::normalForms_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("forms"); // in any order

    auto row = [](const char *name, const char *word, const char *forms) {
        QTest::newRow(name) << QString::fromUtf8(word)
                            << QString::fromUtf8(forms).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    };
    row("the less probable noun too", "лесу", "лес|леса");
    row("two nouns", "белки", "белка|белок");
    row("verb and noun", "стали", "стать|сталь");
    row("one lemma, many analyses", "кошки", "кошка");
    row("е written for ё", "елки", "ёлка");
    row("every analysis of a function word", "в", "в|век");
    row("capitals do not matter", "ЛЕСУ", "лес|леса");
    row("known prefix keeps the prefix", "суперкошками", "суперкошка");
    row("predicted from its ending", "бармаглотами", "бармаглот");
    row("hyphenated", "кошки-мышки", "кошка-мышка");
    row("number", "1941", "1941");
    row("punctuation attached", "(фильм)", "(фильм)");
    row("empty word", "", "");
}

void TestMorphAnalyzer::normalForms()
{
    QFETCH(QString, word);
    QFETCH(QStringList, forms);
    // Both lists are sorted, so only which forms come back is checked, not their order.
    QStringList got = m_analyzer->normalForms(word);
    got.sort();
    forms.sort();
    QCOMPARE(got, forms);
}

void TestMorphAnalyzer::everyStringGetsOneAnalysis()
{
    // Random strings over Cyrillic, Latin, digits, the removal characters and odd code units.
    const QString alphabet =
        QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАЯЁabcXYZ0123456789 -–—.,:;!?()«»/\\*|<>\"'"
                       "\u00a0\u2116\u0301\u200b");
    // The generator has a fixed seed, so a failing string can be reproduced. The empty string must
    // give an empty normal form, unlike every generated string.
    QRandomGenerator random(20240611);
    QCOMPARE(m_analyzer->parse(QString()).normalForm, QString());
    QStringList forms;
    for (int i = 0; i < 20000; ++i) {
        QString word;
        // Half the strings are 1 to 8 characters long and half are 1 to 70: bounded(n) gives 0 to
        // n-1, and the added 1 keeps every string non-empty.
        const int length = 1 + random.bounded(random.bounded(2) ? 8 : 70);
        for (int j = 0; j < length; ++j)
            word.append(alphabet.at(random.bounded(alphabet.size())));
        const MorphAnalyzer::Parse first = m_analyzer->parse(word);
        QVERIFY2(!first.normalForm.isEmpty(), qPrintable(word));
        QCOMPARE(first.normalForm, first.normalForm.toLower());
        const MorphAnalyzer::Parse again = m_analyzer->parse(word);
        QCOMPARE(again.normalForm, first.normalForm);
        QCOMPARE(again.tag, first.tag);
        // The most probable form is one of all the forms, which are distinct and lower-case.
        QString tag;
        m_analyzer->normalForms(word, &forms, &tag);
        QVERIFY2(forms.contains(first.normalForm), qPrintable(word));
        QCOMPARE(tag, first.tag);
        // The set has as many members as the list only if no form repeats.
        QCOMPARE(QSet<QString>(forms.begin(), forms.end()).size(), forms.size());
        for (const QString &form : qAsConst(forms))
            QCOMPARE(form, form.toLower());
    }
}

// Copies only the regular files at the top of the dictionary folder. QFile::copy does not
// overwrite, so the target must not already hold those names, and the first failed copy returns
// false.
bool TestMorphAnalyzer::copyDictionary(const QString &to)
{
    const QDir from(m_dictionary);
    for (const QString &name : from.entryList(QDir::Files)) {
        if (!QFile::copy(from.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// Each row damages one file and names a word the error message must contain. An empty file name
// skips creating the folder at all, and then the message must name dicts instead of the file.
void TestMorphAnalyzer::openFails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is removed
    QTest::addColumn<QString>("reason");

    QTest::newRow("no folder") << QString() << QByteArray() << QStringLiteral("folder");
    QTest::newRow("words missing") << QStringLiteral("words.dawg") << QByteArray()
                                   << QStringLiteral("missing");
    QTest::newRow("frequencies missing")
        << QStringLiteral("p_t_given_w.intdawg") << QByteArray() << QStringLiteral("missing");
    QTest::newRow("prediction missing")
        << QStringLiteral("prediction-suffixes-2.dawg") << QByteArray() << QStringLiteral("missing");
    QTest::newRow("paradigms missing")
        << QStringLiteral("paradigms.array") << QByteArray() << QStringLiteral("missing");
    // Truncated or inconsistent binary tables must be refused by open() with a damaged message.
    QTest::newRow("words too short") << QStringLiteral("words.dawg") << QByteArray("\x01\x00", 2)
                                     << QStringLiteral("damaged");
    QTest::newRow("words unit count past the end")
        << QStringLiteral("words.dawg") << QByteArray("\xff\xff\xff\x0f\x00\x00\x00\x00", 8)
        << QStringLiteral("damaged");
    QTest::newRow("suffixes not JSON")
        << QStringLiteral("suffixes.json") << QByteArray("[\"а\", 12]") << QStringLiteral("damaged");
    QTest::newRow("suffixes cut off")
        << QStringLiteral("suffixes.json") << QByteArray("[\"а\", \"") << QStringLiteral("damaged");
    QTest::newRow("tags not an array")
        << QStringLiteral("gramtab-opencorpora-int.json") << QByteArray("{}") << QStringLiteral("damaged");
    QTest::newRow("paradigm cut off") << QStringLiteral("paradigms.array")
                                      << QByteArray("\x05\x00\x03\x00", 4) << QStringLiteral("damaged");
    // One paradigm of one form whose suffix index lies past the suffix table.
    QTest::newRow("paradigm refers past the tables")
        << QStringLiteral("paradigms.array") << QByteArray("\x01\x00\x03\x00\xff\xff\x00\x00\x00\x00", 10)
        << QStringLiteral("damaged");
}

void TestMorphAnalyzer::openFails()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // The temporary folder and everything in it are removed when dir goes out of scope at the end
    // of the row.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("dicts"));
    if (!file.isEmpty()) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(copyDictionary(path));
        QFile f(QDir(path).filePath(file));
        if (content.isEmpty()) {
            // Empty content in a row means the file is deleted, not truncated to nothing.
            QVERIFY(f.remove());
        } else {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(content), content.size());
        }
    }
    QString error;
    // open() must return no analyser and still fill error, whose wording is then checked for the
    // reason and the name.
    QVERIFY(!MorphAnalyzer::open(path, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(file.isEmpty() ? QStringLiteral("dicts") : file), qPrintable(error));
}

void TestMorphAnalyzer::damagedContentNeverCrashes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("seed");
    // Three seeds for each of three automaton files make nine rows, and the seed also sets how
    // densely bytes are changed.
    const QStringList files = {QStringLiteral("words.dawg"), QStringLiteral("p_t_given_w.intdawg"),
                               QStringLiteral("prediction-suffixes-0.dawg")};
    for (const QString &file : files) {
        for (int seed = 1; seed <= 3; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("%1 scrambled %2").arg(file).arg(seed))) << file << seed;
    }
}

void TestMorphAnalyzer::damagedContentNeverCrashes()
{
    // Keeps the two size fields but scrambles the automaton: every index read from it is then arbitrary.
    QFETCH(QString, file);
    QFETCH(int, seed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyDictionary(dir.path()));
    QFile f(dir.filePath(file));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    QRandomGenerator random{quint32(seed)};
    QVERIFY(bytes.size() > 8);
    // The first four bytes are read as a little-endian count of four-byte units, and the second
    // size field sits right after those units. For example, a count of 1000 puts it at bytes 4004
    // to 4007.
    const qint64 guideSizeAt = 4 + 4 * qint64(qFromLittleEndian<quint32>(bytes.constData()));
    // The loop starts at 4 to leave the first size field intact and skips the four bytes of the
    // second. Every other byte is replaced with probability 1/(3 * seed): one in three for seed 1
    // and one in nine for seed 3.
    for (int i = 4; i < bytes.size(); ++i) {
        if ((i < guideSizeAt || i >= guideSizeAt + 4) && random.bounded(seed * 3) == 0)
            bytes[i] = char(random.bounded(256));
    }
    // The scrambled bytes overwrite the file in place, and its length stays the same.
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();

    QString error;
    const auto analyzer = MorphAnalyzer::open(dir.path(), &error);
    // With both size fields intact, open() must still succeed, so the damage reaches only the
    // look-ups below.
    QVERIFY2(analyzer, qPrintable(error));
    const QStringList words = QStringLiteral("кошки стали и в ёлки бармаглотами суперкошками смотри-ка "
                                             "кошки-мышки пушкина читали зелёными")
                                  .split(QLatin1Char(' '));
    for (const QString &word : words) {
        // Whatever the scrambled automaton returns, every word still gets a non-empty normal form
        // that normalForms also lists.
        QVERIFY(!analyzer->parse(word).normalForm.isEmpty());
        QVERIFY(analyzer->normalForms(word).contains(analyzer->parse(word).normalForm));
    }
    int seen = 0;
    // The walk over every dictionary entry must run to its end over the scrambled data.
    analyzer->forEachDictionaryWord([&](const QString &, const QStringList &) { ++seen; });
    QVERIFY(seen >= 0);
}

LOVENTA_TEST_GUILESS_MAIN(TestMorphAnalyzer)
#include "tst_morphanalyzer.moc"
