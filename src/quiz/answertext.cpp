/*
 * Formats an answer's number and text for drawing without touching the stored answer.
 */
#include "quiz/answertext.h"

QString answerNumber(int row)
{
    return QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0'));
}

QString shownAnswer(const QString &answer)
{
    QString text = answer.trimmed();
    if (text.isEmpty())
        return text;
    // "paris" becomes "Paris."; "yes;" keeps its ending.
    if (!QStringLiteral(".;,:").contains(text.back()))
        text += QLatin1Char('.');
    if (text.front().isLower())
        text[0] = text.front().toUpper();
    return text;
}
