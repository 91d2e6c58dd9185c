/*
 * Redo applies the stored order and undo applies its inverse from ScnsRules, so one vector serves
 * both directions.
 */
#include "scenario/list/moveslotscommand.h"

#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnsrules.h"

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
