/*
 * Filters and judges a question's answers as plain strings and builds the row headers that the
 * answer list measures and paints. Comparisons go through normalised, which removes carriage
 * returns and trims, while the answers handed back keep their original text.
 */
#include "quiz/quizrules.h"

#include "common/chekhtml.h"
#include "common/paintrules.h"
#include "quiz/answertext.h"

namespace {

QString normalised(QString text)
{
    text.remove(QLatin1Char('\r'));
    return text.trimmed();
}

QStringList normalisedLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        const QString n = normalised(line);
        // Blank lines are dropped so that an empty line in good can never match anything.
        if (!n.isEmpty())
            kept << n;
    }
    return kept;
}

} // namespace

QStringList QuizRules::shownAnswers(const QStringList &answers)
{
    QStringList shown;
    for (const QString &answer : answers) {
        if (!normalised(answer).isEmpty())
            shown << answer;
    }
    return shown;
}

QVector<bool> QuizRules::rightAnswers(const QStringList &answers, const QVariant &good)
{
    QVector<bool> right(answers.size(), false);
    const bool isList =
        good.userType() == QMetaType::QStringList || good.userType() == QMetaType::QVariantList;
    const bool isText = good.userType() == QMetaType::QString;
    if (!isList && !isText)
        return right;
    const QStringList lines =
        normalisedLines(isList ? good.toStringList() : good.toString().split(QLatin1Char('\n')));
    bool anyEqual = false;
    for (int i = 0; i < answers.size(); ++i) {
        const QString answer = normalised(answers.at(i));
        // For example, good "Paris\r\nRome" gives the lines Paris and Rome, so " Paris " is right
        // and "Par" is not.
        right[i] = !answer.isEmpty() && lines.contains(answer);
        anyEqual = anyEqual || right.at(i);
    }
    if (isList || anyEqual)
        return right;
    // Collections written before answers went one per line give them run together in one text.
    const QString text = good.toString();
    // Here "Par" counts as right against "Paris Rome", since any substring of the whole text
    // matches.
    for (int i = 0; i < answers.size(); ++i) {
        const QString answer = normalised(answers.at(i));
        right[i] = !answer.isEmpty() && text.contains(answer);
    }
    return right;
}

QString QuizRules::measuredHeader(int row, const QString &answer)
{
    return answerNumber(row) + QStringLiteral(".  ") + answer;
}

QString QuizRules::paintedHeader(int row, const QString &answer)
{
    const QString header = answerNumber(row) + QStringLiteral(".  ") + shownAnswer(answer);
    return chekHtml(header) ? htmlPlainText(header) : header;
}
