/*
 * Pure helpers that the stepper and the slot dialogs call with plain numbers and strings: row
 * orders for removal and moves, the insertion row of a drop, where a step lands, title and answer
 * cleaning, random identifiers and the dialogs' start folder. No function keeps state between
 * calls. moveOrder produces a permutation, which inverseOrder undoes and isIdentity recognises as
 * a no-op.
 */
#include "scenario/list/scnsrules.h"

#include <algorithm>

#include <QFileInfo>

namespace ScnsRules {

QList<int> removalOrder(QList<int> rows)
{
    // Sorting in descending order makes duplicates adjacent, so std::unique can drop them: {2, 5,
    // 2, 0} becomes {5, 2, 0}.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int dropRow(int rowUnder, int slotTop, int slotHeight, int y, int rowCount)
{
    // An out-of-range row, including -1, appends at rowCount.
    if (rowUnder < 0 || rowUnder >= rowCount)
        return rowCount;
    // The upper half means y is less than half the height past slotTop. With slotTop 40 and
    // slotHeight 20, y 49 gives 18 < 20 and inserts at rowUnder, while y 50 gives 20, which is not
    // less, and inserts at rowUnder + 1.
    return 2 * (y - slotTop) < slotHeight ? rowUnder : rowUnder + 1;
}

QVector<int> moveOrder(int rowCount, QList<int> rows, int destination)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Rows outside 0..rowCount-1 are ignored, and duplicates were removed above, so each moving
    // row is placed exactly once.
    QVector<bool> moving(rowCount, false);
    for (int row : qAsConst(rows)) {
        if (row >= 0 && row < rowCount)
            moving[row] = true;
    }
    QVector<int> order;
    order.reserve(rowCount);
    QVector<int> moved;
    int insertAt = 0;
    for (int row = 0; row < rowCount; ++row) {
        if (moving.at(row)) {
            moved.append(row);
            continue;
        }
        // insertAt counts the staying rows before destination, which is where the moved block
        // goes. With 5 rows, rows {1} and destination 4, the staying rows 0, 2 and 3 lie before 4,
        // so 1 is inserted at 3 into [0, 2, 3, 4], giving [0, 2, 3, 1, 4].
        if (row < destination)
            ++insertAt;
        order.append(row);
    }
    for (int i = 0; i < moved.size(); ++i)
        order.insert(insertAt + i, moved.at(i));
    return order;
}

QVector<int> inverseOrder(const QVector<int> &order)
{
    QVector<int> inverse(order.size());
    for (int i = 0; i < order.size(); ++i)
        inverse[order.at(i)] = i;
    return inverse;
}

bool isIdentity(const QVector<int> &order)
{
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i) != i)
            return false;
    }
    return true;
}

Step step(int current, int rowCount, int direction, const std::function<bool(int)> &skip)
{
    Step result;
    // Only a forward step may start from -1, and it then looks at row 0 first.
    const bool fromStart = current == -1 && direction > 0;
    if (!fromStart && (current < 0 || current >= rowCount))
        return result;
    for (int row = current + direction; row >= 0 && row < rowCount; row += direction) {
        // landing follows every row looked at. When skip refuses all the rest, it ends on the last
        // row in that direction with presented false; when there is no row left to look at, it
        // stays -1.
        result.landing = row;
        if (!skip || !skip(row)) {
            result.presented = true;
            break;
        }
    }
    return result;
}

bool nextEnabled(int current, int rowCount)
{
    return current != rowCount - 1;
}

bool prevEnabled(int current)
{
    return current != 0;
}

QString dropTitleChars(const QString &text)
{
    QString kept = text;
    kept.remove(QLatin1Char('*'));
    kept.remove(QLatin1Char('\\'));
    kept.remove(QLatin1Char('/'));
    return kept;
}

QString cutTitle(const QString &text)
{
    constexpr int limit = 255;
    // A 300-character title becomes its first 255 characters plus "...", 258 in all; a title of
    // 255 or fewer characters is kept as it is.
    return text.size() > limit ? text.left(limit) + QStringLiteral("...") : text;
}

Answers keptAnswers(const QVector<AnswerRow> &rows, BlankAnswers blanks)
{
    Answers kept;
    for (const AnswerRow &row : rows) {
        // Only spaces count as blank here, so a row holding a tab is kept. The removal works on a
        // copy, and row.text itself is kept unchanged.
        if (blanks == BlankAnswers::Drop && QString(row.text).remove(QLatin1Char(' ')).isEmpty())
            continue;
        kept.answers.append(row.text);
        if (row.good)
            kept.good.append(row.text);
    }
    return kept;
}

bool isGoodAnswer(const QString &answer, const QVariant &goodAnswers)
{
    if (goodAnswers.type() == QVariant::StringList || goodAnswers.type() == QVariant::List)
        return goodAnswers.toStringList().contains(answer);
    const QString text = goodAnswers.toString();
    return !text.isEmpty() && text.contains(answer);
}

QString titleIdentifier(const std::function<quint32(quint32)> &below, int count)
{
    static const QLatin1String alphabet("abcdefghijklmnopqrstuvwxyz0123456789");
    QString identifier;
    identifier.reserve(count);
    for (int i = 0; i < count; ++i)
        identifier.append(QLatin1Char(alphabet[int(below(quint32(alphabet.size())))]));
    return identifier;
}

QString dialogFolder(const QString &remembered, const QString &programFolder, const QString &documents)
{
    if (!remembered.isEmpty())
        return remembered;
    const QFileInfo program(programFolder);
    // The program folder is chosen only when it exists as a directory and is writable.
    return program.isDir() && program.isWritable() ? programFolder : documents;
}

} // namespace ScnsRules
