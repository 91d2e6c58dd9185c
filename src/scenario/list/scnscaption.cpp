#include "scenario/list/scnscaption.h"

#include <QStringList>

#include "common/chekhtml.h"
#include "common/paintrules.h"

namespace {

constexpr int captionLine = 50;
constexpr int captionWidth = 200;
constexpr int longWord = 18;
constexpr int longWordKept = 15;

// A hyphen with a letter or digit before it and a letter after it joins two parts of one word;
// a line may break after it.
bool breaksAfter(const QString &word, int i)
{
    return word.at(i) == QLatin1Char('-') && i > 0 && i + 1 < word.size() &&
           word.at(i - 1).isLetterOrNumber() && word.at(i + 1).isLetter();
}

// The parts of one word that a line may end between.
QStringList wordChunks(const QString &word)
{
    QStringList chunks;
    if (word.size() > captionLine) {
        for (int at = 0; at < word.size(); at += captionLine)
            chunks << word.mid(at, captionLine);
        return chunks;
    }
    int from = 0;
    for (int i = 0; i < word.size(); ++i) {
        if (breaksAfter(word, i)) {
            chunks << word.mid(from, i + 1 - from);
            from = i + 1;
        }
    }
    chunks << word.mid(from);
    return chunks;
}

// Lines of at most captionLine characters, filled greedily; whitespace counts towards a line's
// length. Only the breaks inside words survive the collapse that follows.
QString wrapCaption(const QString &text)
{
    QString out;
    int lineLength = 0;
    int i = 0;
    while (i < text.size()) {
        int end = i;
        const bool space = text.at(i).isSpace();
        while (end < text.size() && text.at(end).isSpace() == space)
            ++end;
        const QString run = text.mid(i, end - i);
        i = end;
        if (space) {
            // Lines only ever end before a word, so whitespace never starts one.
            out += QString(run.size(), QLatin1Char(' '));
            lineLength += run.size();
            continue;
        }
        const QStringList chunks = wordChunks(run);
        for (const QString &chunk : chunks) {
            if (lineLength > 0 && lineLength + chunk.size() > captionLine) {
                out += QLatin1Char('\n');
                lineLength = 0;
            }
            out += chunk;
            lineLength += chunk.size();
        }
    }
    return out;
}

QStringList splitWords(const QString &text)
{
    QStringList words;
    int i = 0;
    while (i < text.size()) {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        int end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        if (end > i)
            words << text.mid(i, end - i);
        i = end;
    }
    return words;
}

} // namespace

QString scnsCaption(const QString &text)
{
    const QString collapsed = wrapCaption(text).simplified();
    if (collapsed.size() <= captionWidth)
        return collapsed;
    const QString more = QStringLiteral(" [...]");
    QStringList words = collapsed.split(QLatin1Char(' '));
    int length = collapsed.size();
    while (!words.isEmpty() && length + more.size() > captionWidth) {
        length -= words.takeLast().size() + 1;
    }
    if (words.isEmpty())
        return more.trimmed();
    return words.join(QLatin1Char(' ')) + more;
}

QString scnsCaptionText(const QString &caption)
{
    const QString source = chekHtml(caption) ? htmlPlainText(caption) : caption;
    QStringList words = splitWords(source);
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i).size() <= longWord)
            continue;
        const QString kept = words.at(i).left(longWordKept) + QStringLiteral("...\n");
        words[i] = i == 0 ? kept : QStringLiteral("\n ") + kept;
    }
    return words.join(QLatin1Char(' ')).trimmed();
}
