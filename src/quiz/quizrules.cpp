#include "quiz/quizrules.h"

#include <QTextDocument>

#include "common/chekhtml.h"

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
        right[i] = !answer.isEmpty() && lines.contains(answer);
        anyEqual = anyEqual || right.at(i);
    }
    if (isList || anyEqual)
        return right;
    // Collections written before answers went one per line give them run together in one text.
    const QString text = good.toString();
    for (int i = 0; i < answers.size(); ++i) {
        const QString answer = normalised(answers.at(i));
        right[i] = !answer.isEmpty() && text.contains(answer);
    }
    return right;
}

QString QuizRules::numbered(int row, const QString &text)
{
    return QStringLiteral("%1.  ").arg(row + 1, 2, 10, QLatin1Char('0')) + text;
}

QString QuizRules::paintedAnswer(const QString &text)
{
    QString answer = text.trimmed();
    if (answer.isEmpty())
        return answer;
    static const QString closing = QStringLiteral(".;,:");
    if (!closing.contains(answer.back()))
        answer += QLatin1Char('.');
    if (answer.front().isLower())
        answer[0] = answer.front().toUpper();
    return answer;
}

QString QuizRules::drawnText(const QString &header)
{
    if (!chekHtml(header))
        return header;
    QTextDocument document;
    document.setHtml(header);
    return document.toPlainText();
}
