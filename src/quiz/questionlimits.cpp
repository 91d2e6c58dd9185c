#include "quiz/questionlimits.h"

namespace {

const QString ellipsis = QStringLiteral("...");

// The first n UTF-16 units, one more when the cut would split a surrogate pair: half a
// character would be saved as garbage. Taking the whole pair keeps a cut text cut the same way
// when the rule runs on it again.
QString leftWhole(const QString &text, int n)
{
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        ++n;
    return text.left(n);
}

} // namespace

namespace QuestionLimits {

QString cutQuestion(const QString &plain)
{
    QString text = plain;
    if (text.size() > questionLength)
        text = leftWhole(text, questionLength - ellipsis.size()) + ellipsis;
    if (text.count(QLatin1Char('\n')) > questionBreaks) {
        int at = -1;
        for (int i = 0; i < questionBreaks; ++i)
            at = text.indexOf(QLatin1Char('\n'), at + 1);
        text.truncate(at);
    }
    return text;
}

QString cutAnswer(const QString &answer)
{
    const QString trimmed = answer.trimmed();
    if (trimmed.size() <= answerLength)
        return answer;
    return leftWhole(trimmed, answerLength) + ellipsis;
}

} // namespace QuestionLimits
