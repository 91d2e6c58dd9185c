/*
 * Takes the chosen rows out of the model and keeps each taken record with its row, then puts them
 * back on undo; records still out of the model when the command is destroyed are deleted with it.
 */
#include "scenario/list/removeslotscommand.h"

#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnsrules.h"

RemoveSlotsCommand::RemoveSlotsCommand(ScnsModelClass *model, const QList<int> &rows, const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_rows(ScnsRules::removalOrder(rows))
{
}

RemoveSlotsCommand::~RemoveSlotsCommand()
{
    for (const auto &taken : qAsConst(m_taken))
        delete taken.second;
}

void RemoveSlotsCommand::redo()
{
    m_taken.clear();
    for (int row : qAsConst(m_rows)) {
        // Rows go highest first so no take shifts a row still to come; prepending leaves m_taken
        // lowest first, e.g. rows 5 then 2 give (2, 5).
        const QList<QStandardItem *> items = m_model->takeRow(row);
        if (!items.isEmpty())
            m_taken.prepend({row, items.first()});
    }
}

void RemoveSlotsCommand::undo()
{
    // Lowest first, so that every row lands where it stood.
    for (const auto &taken : qAsConst(m_taken))
        m_model->insertRow(taken.first, taken.second);
    m_taken.clear();
}
