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

// The header a row is measured by: its number counted from 1 (at least two digits), ".  " and
// the answer as stored, as in "01.  да".
QString measuredHeader(int row, const QString &answer);

// The text a row is painted with: the number, ".  " and the answer as an answer list writes it
// ("01.  Да."); a header holding markup is drawn as the plain text of that markup.
QString paintedHeader(int row, const QString &answer);

} // namespace QuizRules
