#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The scenario's rules that need no widgets: which rows an edit touches and in what order, where
// a drop lands, where a step lands, how titles and answers are cleaned.
namespace ScnsRules {

// The rows to remove, each once, highest first, so that removing one never shifts the next.
QList<int> removalOrder(QList<int> rows);

// The row a drop inserts at. rowUnder is the slot under the pointer (-1 for none: past the last
// slot or over empty space, which append); the upper half of a slot inserts before it, the
// lower half after it.
int dropRow(int rowUnder, int slotTop, int slotHeight, int y, int rowCount);

// The order after moving rows to destination (a row number counted before the move): entry i
// is the old row that ends up at row i. The moved rows keep their relative order.
QVector<int> moveOrder(int rowCount, QList<int> rows, int destination);
// The order that undoes order.
QVector<int> inverseOrder(const QVector<int> &order);
bool isIdentity(const QVector<int> &order);

// Where a step from current lands: the first row in the direction that skip does not refuse.
// landing is the row the current index moves to (the last row looked at when nothing could be
// presented), -1 when there is nowhere to go; presented says whether landing is presented.
// With no current row (-1) a step forward starts before the first row; a step back goes nowhere.
struct Step
{
    int landing = -1;
    bool presented = false;
};
Step step(int current, int rowCount, int direction, const std::function<bool(int)> &skip);

// The folder the open and save dialogs start in: the one remembered, else the program's folder
// while a teacher can write there, else documents (an installed program's folder is read-only).
QString dialogFolder(const QString &remembered, const QString &programFolder, const QString &documents);

// The next and previous buttons: next is enabled unless the current row is the last one,
// previous unless it is the first one (row -1, no current slot, enables both).
bool nextEnabled(int current, int rowCount);
bool prevEnabled(int current);

// A title typed in the list's dialog: "*", "\" and "/" cannot be typed, and past 255
// characters it is cut to 255 and "..." is appended.
QString dropTitleChars(const QString &text);
QString cutTitle(const QString &text);

// The answers a question keeps: every row, or only the rows that hold more than spaces.
enum class BlankAnswers { Keep, Drop };
struct AnswerRow
{
    QString text;
    bool good = false;
};
struct Answers
{
    QStringList answers;
    QStringList good;
};
Answers keptAnswers(const QVector<AnswerRow> &rows, BlankAnswers blanks);
// Whether answer counts as good: an element of a list of good answers, or, for a collection
// question whose good answers are one text, a part of that text.
bool isGoodAnswer(const QString &answer, const QVariant &goodAnswers);

// A fresh identifier for a typed title: count lower-case Latin letters and digits.
QString titleIdentifier(const std::function<quint32(quint32)> &below, int count = 25);

} // namespace ScnsRules
