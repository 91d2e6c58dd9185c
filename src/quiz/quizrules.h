#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// How the player judges and writes the answers of a question, apart from any widget.
namespace QuizRules {

// The answers the quiz page lists: those with some text, in their given order.
QStringList shownAnswers(const QStringList &answers);

// For each answer, whether it is right. good holds the right answers: a list (scenario slots) or
// the collection's text with one right answer per line. An answer equal to an entry or a line
// (both trimmed, "\r" removed) is right. Only when no answer equals a line of a text does the
// older rule decide, by which an answer is right when it occurs within the text. Anything else
// in good, or nothing, makes every answer wrong.
QVector<bool> rightAnswers(const QStringList &answers, const QVariant &good);

// "01.  " followed by text: the row number counted from 1, at least two digits.
QString numbered(int row, const QString &text);

// The answer as the page writes it: trimmed, a full stop added unless it ends in ".", ";", ","
// or ":", and a lower-case first letter made upper case.
QString paintedAnswer(const QString &text);

// What the painter draws for a header: the plain text of markup, the header itself otherwise.
QString drawnText(const QString &header);

} // namespace QuizRules
