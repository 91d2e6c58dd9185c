/*
 * Swaps a whole slot record for another on redo and puts the cloned original back on undo; every
 * step sets a fresh clone, so the command always keeps its own copies.
 */
#include "scenario/list/replaceslotcommand.h"

#include "scenario/list/scnsmodelclass.h"

ReplaceSlotCommand::ReplaceSlotCommand(ScnsModelClass *model, int row, std::unique_ptr<QStandardItem> after,
                                       const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_row(row)
    , m_before(model->item(row) ? model->item(row)->clone() : nullptr)
    , m_after(std::move(after))
{
}

ReplaceSlotCommand::~ReplaceSlotCommand() = default;

void ReplaceSlotCommand::redo()
{
    if (m_after)
        m_model->setItem(m_row, m_after->clone());
}

void ReplaceSlotCommand::undo()
{
    // Takes the record back as it now stands, so data set on it since the change survives a later
    // redo.
    if (const QStandardItem *now = m_model->item(m_row))
        m_after.reset(now->clone());
    if (m_before)
        m_model->setItem(m_row, m_before->clone());
}
