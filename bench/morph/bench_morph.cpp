// Load time, words per second on one core and resident memory of the analyser, printed next to the
// figures of the package's JavaScript analyser on the same words.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "morph/morphanalyzer.h"

namespace {

// Reads the VmRSS line, which is in kB, and divides by 1024, so "VmRSS: 20480 kB" gives 20.0 MB.
// It returns -1 when the file cannot be opened or has no such line.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The words of a running text as a tokenizer would hand them over: letters, digits and inner hyphens.
QStringList textWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        // A hyphen joins a word only after at least one letter or digit, so a leading hyphen never
        // starts a word.
        if (c.isLetterOrNumber() || (c == QLatin1Char('-') && !word.isEmpty())) {
            word.append(c);
            continue;
        }
        // At a separator, trailing hyphens are dropped before the word is stored, so
        // "северо-запад-" becomes "северо-запад".
        while (word.endsWith(QLatin1Char('-')))
            word.chop(1);
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    }
    // The last word is flushed here, because no separator follows it.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile file(QStringLiteral(LOVENTA_BENCH_TEXT));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", LOVENTA_BENCH_TEXT);
        return 1;
    }
    const QStringList unique = textWords(QString::fromUtf8(file.readAll()));
    // The text's words are repeated until there are 500,000. mid takes only what is still missing
    // on the last pass: with 120,000 text words, that is four whole copies and then 20,000.
    constexpr int wordCount = 500000;
    QStringList words;
    words.reserve(wordCount);
    while (words.size() < wordCount)
        words.append(unique.mid(0, wordCount - words.size()));

    // Resident memory is read before the first open, so the differences printed later count the
    // analyser and what parsing adds.
    const double rssBefore = residentMb();
    QString error;
    QElapsedTimer timer;
    timer.start();
    // The first load is timed apart from the fifteen reloads that follow.
    std::unique_ptr<MorphAnalyzer> analyzer = MorphAnalyzer::open(QString(), &error);
    const double firstLoadMs = timer.nsecsElapsed() / 1e6;
    if (!analyzer) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double rssLoaded = residentMb();

    std::vector<double> loads;
    for (int i = 0; i < 15; ++i) {
        timer.restart();
        // again is destroyed at the end of each pass, so each reload builds one analyser and frees
        // it.
        auto again = MorphAnalyzer::open(QString(), &error);
        loads.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Sorting puts the median of the fifteen loads at index 7.
    std::sort(loads.begin(), loads.end());

    // The lengths of the results are summed and printed at the end, so each parse result is used.
    qint64 sink = 0;
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        timer.restart();
        for (const QString &w : qAsConst(words))
            sink += analyzer->parse(w).normalForm.size();
        // Each round keeps the better rate. 500,000 words in 0.25 s is 2,000,000 words per second.
        best = std::max(best, words.size() / (timer.nsecsElapsed() / 1e9));
    }
    const double rssUsed = residentMb();

    // What the library search asks for every new word: the forms of all its analyses.
    double bestForms = 0;
    QStringList forms;
    for (int round = 0; round < 3; ++round) {
        timer.restart();
        for (const QString &w : qAsConst(words)) {
            // One list is reused for every call. Its size after each call adds to the checksum.
            analyzer->normalForms(w, &forms);
            sink += forms.size();
        }
        bestForms = std::max(bestForms, words.size() / (timer.nsecsElapsed() / 1e9));
    }

    // Every 30th dictionary form: no word repeats, so the automata are read from all over the mapping.
    QStringList distinct;
    int n = 0;
    // The post-increment takes dictionary words 0, 30, 60 and so on. This set is timed in a single
    // pass.
    analyzer->forEachDictionaryWord([&](const QString &w, const QStringList &) {
        if (n++ % 30 == 0)
            distinct.append(w);
    });
    timer.restart();
    for (const QString &w : qAsConst(distinct))
        sink += analyzer->parse(w).normalForm.size();
    const double distinctRate = distinct.size() / (timer.nsecsElapsed() / 1e9);

    std::printf("words: %lld from a running text of %lld words\n", qint64(words.size()),
                qint64(unique.size()));
    std::printf("%-34s %14s %14s\n", "", "ours (C++)", "az (node)");

    QString jsLoad = QStringLiteral("-"), jsRate = QStringLiteral("-"), jsRss = QStringLiteral("-");
    // The reference column is filled only when node is found. Otherwise it shows dashes.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (!node.isEmpty()) {
        QProcess js;
        // The words go to the script on standard input, one per line. Closing the channel ends its
        // input.
        js.start(node, {QStringLiteral(LOVENTA_AZ_REFERENCE_SCRIPT), QStringLiteral(LOVENTA_AZ_DIR),
                        QStringLiteral("--bench")});
        js.waitForStarted();
        js.write(words.join(QLatin1Char('\n')).toUtf8() + '\n');
        js.closeWriteChannel();
        // The wait is at most 600,000 ms. A failure is reported, but whatever output arrived is
        // still read.
        if (!js.waitForFinished(600000) || js.exitCode() != 0)
            std::fprintf(stderr, "node: %s %s\n", qPrintable(js.errorString()),
                         js.readAllStandardError().constData());
        // Only lines of exactly two tab-separated fields with a known key are kept. Their values
        // are printed as text.
        for (const QString &line : QString::fromUtf8(js.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() != 2)
                continue;
            if (f[0] == QLatin1String("load_ms"))
                jsLoad = f[1];
            else if (f[0] == QLatin1String("words_per_second"))
                jsRate = f[1];
            else if (f[0] == QLatin1String("resident_mb"))
                jsRss = f[1];
        }
    }
    std::printf("%-34s %14.1f %14s\n", "load, first (ms)", firstLoadMs, qPrintable(jsLoad));
    // Index 7 of the fifteen sorted loads is the median.
    std::printf("%-34s %14.2f %14s\n", "load, median of 15 (ms)", loads[loads.size() / 2], "");
    std::printf("%-34s %14.0f %14s\n", "words per second, one core", best, qPrintable(jsRate));
    std::printf("%-34s %14.0f %14s\n", "  over distinct dictionary forms", distinctRate, "");
    std::printf("%-34s %14.0f %14s\n", "  all normal forms of each word", bestForms, "");
    // Both memory rows are differences from the reading taken before the first load.
    std::printf("%-34s %14.1f %14s\n", "resident MB after loading", rssLoaded - rssBefore, qPrintable(jsRss));
    std::printf("%-34s %14.1f %14s\n", "resident MB after the words", rssUsed - rssBefore, "");
    std::printf("(checksum %lld)\n", sink);
    return 0;
}
