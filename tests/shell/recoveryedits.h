#pragma once

#include <QStringList>

// The edits the killed program makes, one after another, and the scenario each leaves: edit k
// removes the first slot, renames the last one or appends one, by k alone.
namespace RecoveryEdits {

enum class Edit { Append, Rename, Remove };

inline Edit editFor(int k, int count)
{
    if (k % 7 == 6 && count > 1)
        return Edit::Remove;
    if (k % 5 == 3 && count > 0)
        return Edit::Rename;
    return Edit::Append;
}

inline QString nameFor(int k, Edit edit)
{
    return (edit == Edit::Rename ? QStringLiteral("r") : QStringLiteral("e")) + QString::number(k);
}

inline void apply(QStringList &names, int k)
{
    const Edit edit = editFor(k, names.size());
    switch (edit) {
    case Edit::Remove:
        names.removeFirst();
        break;
    case Edit::Rename:
        names.last() = nameFor(k, edit);
        break;
    case Edit::Append:
        names.append(nameFor(k, edit));
        break;
    }
}

// The slots after edits 0 to k.
inline QStringList after(int k)
{
    QStringList names;
    for (int i = 0; i <= k; ++i)
        apply(names, i);
    return names;
}

} // namespace RecoveryEdits
