/*
 * Prints a morphological parse for each word as word, normal form and tag separated by tabs, using
 * the dictionaries under dicts in the program's data folder. The words come from the arguments or,
 * when there are none, from standard input, one a line.
 */
#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "commands.h"
#include "morph/morphanalyzer.h"
#include "store/programfolders.h"

namespace {

void printParse(const MorphAnalyzer &analyzer, const QString &word)
{
    const MorphAnalyzer::Parse p = analyzer.parse(word);
    const QByteArray line =
        (word + QLatin1Char('\t') + p.normalForm + QLatin1Char('\t') + p.tag).toUtf8() + '\n';
    // Written as raw UTF-8 bytes, not in the local encoding that the error message uses.
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}

} // namespace

int runMorphCommand(const QStringList &args)
{
    QString error;
    const auto analyzer = MorphAnalyzer::open(
        programFolders(QCoreApplication::applicationDirPath()).data + QStringLiteral("/dicts"), &error);
    if (!analyzer) {
        std::fprintf(stderr, "loventa-tool morph: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    if (!args.isEmpty()) {
        for (const QString &word : args)
            printParse(*analyzer, word);
        return 0;
    }
    // One word per line; a line that is empty after its line ending is dropped has no word.
    std::string line;
    // Bytes are gathered up to a newline, so a multi-byte UTF-8 character is decoded whole; a
    // trailing carriage return from a CRLF line is removed first.
    auto flushLine = [&] {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            printParse(*analyzer, QString::fromUtf8(line.data(), int(line.size())));
        line.clear();
    };
    int c;
    while ((c = std::getchar()) != EOF) {
        if (c == '\n')
            flushLine();
        else
            line.push_back(char(c));
    }
    // Handles a last line that has no newline of its own.
    flushLine();
    // A failed flush, such as a write to a full disk, gives exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
