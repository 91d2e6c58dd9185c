/*
 * Measures how closely MorphAnalyzer agrees with a JavaScript analyser run under node.
 * initTestCase walks the dictionary once, keeping a fixed-size random sample of word forms and
 * every form that has a function-word analysis. runReference feeds such a list to the script and
 * parses its answers. The first two slots compare the most probable analysis and then the full set
 * of normal forms over the sample, sharing one reference run through m_sampleReference. The third
 * slot checks that every form the reference tags as a function word is tagged as one here too;
 * without node, the whole test is skipped.
 */
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include "morph/morphanalyzer.h"
#include "testmain.h"

// Agreement with the package's own JavaScript analyser, an independent reader of the same dictionary.
class TestMorphAccuracy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesOnDictionaryForms();
    void agreesOnAllNormalForms();
    void tagsFunctionWordsAsTheReferenceDoes();

private:
    // One answer from the reference analyser for a word: its most probable normal form and tag,
    // and the normal forms of all its analyses.
    struct Reference
    {
        QString normalForm;
        QString tag;
        QStringList normalForms; // of all its analyses
    };
    QHash<QString, Reference> runReference(const QStringList &words);

    std::unique_ptr<MorphAnalyzer> m_analyzer;
    QString m_node;
    QStringList m_sample;
    QHash<QString, Reference> m_sampleReference;
    QStringList m_functionWords;
};

namespace {

// The function-word tags: preposition, conjunction, particle and interjection.
const QStringList excluded = {QStringLiteral("PREP"), QStringLiteral("CONJ"), QStringLiteral("PRCL"),
                              QStringLiteral("INTJ")};
constexpr int sampleSize = 100000;

} // namespace

void TestMorphAccuracy::initTestCase()
{
    m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (m_node.isEmpty())
        QSKIP("node is not installed: the JavaScript reference analyser cannot run");
    QString error;
    m_analyzer = MorphAnalyzer::open(QString(), &error);
    QVERIFY2(m_analyzer, qPrintable(error));

    // A uniform sample of the dictionary's word forms (reservoir sampling, fixed seed), and every
    // form that has a function-word analysis.
    QRandomGenerator random(0x10e47a);
    qint64 seen = 0;
    m_analyzer->forEachDictionaryWord([&](const QString &word, const QStringList &parts) {
        ++seen;
        // The first sampleSize forms fill the sample. After that, the n-th form replaces a random
        // slot with probability sampleSize / n, which keeps every form seen so far equally likely
        // to be in the sample.
        if (m_sample.size() < sampleSize) {
            m_sample.append(word);
        } else {
            const qint64 at = qint64(random.generate64() % quint64(seen));
            if (at < sampleSize)
                m_sample[int(at)] = word;
        }
        // A form is listed once, however many of its analyses are function words.
        for (const QString &part : parts) {
            if (excluded.contains(part)) {
                m_functionWords.append(word);
                break;
            }
        }
    });
    qInfo("dictionary: %lld word forms, %lld with a function-word analysis", seen,
          qint64(m_functionWords.size()));
    // Lower bounds that catch a dictionary read only in part.
    QVERIFY(seen > 1000000);
    QVERIFY(m_functionWords.size() > 500);
}

QHash<QString, TestMorphAccuracy::Reference> TestMorphAccuracy::runReference(const QStringList &words)
{
    QProcess node;
    // The script and dictionary paths come from build-time macros; the words go to the script on
    // stdin, one per line.
    node.start(m_node, {QStringLiteral(LOVENTA_AZ_REFERENCE_SCRIPT), QStringLiteral(LOVENTA_AZ_DIR)});
    if (!node.waitForStarted())
        return {};
    node.write(words.join(QLatin1Char('\n')).toUtf8() + '\n');
    node.closeWriteChannel();
    // Waits up to 300000 ms, five minutes. A timeout or a non-zero exit gives an empty hash, which
    // the callers' size checks then report.
    if (!node.waitForFinished(300000) || node.exitCode() != 0) {
        qWarning("reference analyser failed: %s", node.readAllStandardError().constData());
        return {};
    }
    QHash<QString, Reference> out;
    const QStringList lines = QString::fromUtf8(node.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Each output line holds the word, its normal form, its tag and the '|'-joined normal
        // forms of all analyses, separated by tabs. Any other line, such as the empty one after
        // the final newline, is skipped.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 4)
            out.insert(fields[0], {fields[1], fields[2], fields[3].split(QLatin1Char('|'))});
    }
    return out;
}

void TestMorphAccuracy::agreesOnDictionaryForms()
{
    m_sampleReference = runReference(m_sample);
    const QHash<QString, Reference> &reference = m_sampleReference;
    // The sample may repeat a form while the hash holds each word once, so the reference must have
    // answered every distinct sampled word.
    QCOMPARE(reference.size(), QSet<QString>(m_sample.begin(), m_sample.end()).size());
    int agree = 0;
    int shown = 0;
    for (const QString &word : m_sample) {
        const MorphAnalyzer::Parse ours = m_analyzer->parse(word);
        const Reference &theirs = reference[word];
        if (ours.normalForm == theirs.normalForm && ours.tag == theirs.tag) {
            ++agree;
        } else if (shown++ < 15) {
            qInfo("differs: %s -> ours %s %s, reference %s %s", qPrintable(word), qPrintable(ours.normalForm),
                  qPrintable(ours.tag), qPrintable(theirs.normalForm), qPrintable(theirs.tag));
        }
    }
    // Repeated sample entries count each time, so the share is taken over all sampleSize entries.
    const double share = 100.0 * agree / m_sample.size();
    qInfo("normal form and part of speech agree on %d of %lld sampled dictionary forms: %.2f%%", agree,
          qint64(m_sample.size()), share);
    QVERIFY2(share >= 99.0, qPrintable(QString::number(share)));
}

void TestMorphAccuracy::agreesOnAllNormalForms()
{
    // Reuses the reference from agreesOnDictionaryForms when that slot ran first; otherwise the
    // reference is run now.
    if (m_sampleReference.isEmpty())
        m_sampleReference = runReference(m_sample);
    QCOMPARE(m_sampleReference.size(), QSet<QString>(m_sample.begin(), m_sample.end()).size());
    int agree = 0;
    int shown = 0;
    QStringList ours;
    for (const QString &word : qAsConst(m_sample)) {
        m_analyzer->normalForms(word, &ours);
        const QStringList &theirs = m_sampleReference[word].normalForms;
        // The lists are compared as sets, so the order and any repeats of normal forms do not
        // matter.
        if (QSet<QString>(ours.begin(), ours.end()) == QSet<QString>(theirs.begin(), theirs.end())) {
            ++agree;
        } else if (shown++ < 15) {
            qInfo("differs: %s -> ours %s, reference %s", qPrintable(word),
                  qPrintable(ours.join(QLatin1Char('|'))), qPrintable(theirs.join(QLatin1Char('|'))));
        }
    }
    const double share = 100.0 * agree / m_sample.size();
    qInfo("the normal forms of all analyses agree on %d of %lld sampled dictionary forms: %.2f%%", agree,
          qint64(m_sample.size()), share);
    QVERIFY2(share >= 99.0, qPrintable(QString::number(share)));
}

void TestMorphAccuracy::tagsFunctionWordsAsTheReferenceDoes()
{
    const QHash<QString, Reference> reference = runReference(m_functionWords);
    QCOMPARE(reference.size(), m_functionWords.size());
    int referenceExcluded = 0;
    int sameTag = 0;
    QStringList missed;
    for (const QString &word : m_functionWords) {
        const Reference &theirs = reference[word];
        // Only forms the reference itself tags as function words are judged. A form whose
        // function-word analysis the reference ranks below another is skipped.
        if (!excluded.contains(theirs.tag))
            continue;
        ++referenceExcluded;
        const MorphAnalyzer::Parse ours = m_analyzer->parse(word);
        if (ours.tag == theirs.tag)
            ++sameTag;
        // A form fails only when our tag falls outside the function-word set. A different tag
        // inside the set lowers sameTag, which is reported but not checked.
        if (!excluded.contains(ours.tag))
            missed.append(word + QLatin1Char(' ') + ours.tag);
    }
    qInfo("function words: the reference excludes %d forms; ours excludes all but %lld, same tag on %d",
          referenceExcluded, qint64(missed.size()), sameTag);
    QVERIFY2(missed.isEmpty(), qPrintable(missed.mid(0, 20).join(QStringLiteral(", "))));
}

LOVENTA_TEST_GUILESS_MAIN(TestMorphAccuracy)
#include "tst_morphaccuracy.moc"
