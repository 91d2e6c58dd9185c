/*
 * An undoable reordering of the scenario's slots: redo applies the stored order to the model, and
 * undo applies the order ScnsRules::inverseOrder derives from it.
 */
#include "scenario/moveslotscommand.h"

#include "scenario/scnsmodelclass.h"
#include "scenario/scnsrules.h"

MoveSlotsCommand::MoveSlotsCommand(ScnsModelClass *model, const QVector<int> &order, const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_order(order)
{
}

void MoveSlotsCommand::redo()
{
    m_model->reorder(m_order);
}

void MoveSlotsCommand::undo()
{
    m_model->reorder(ScnsRules::inverseOrder(m_order));
}
