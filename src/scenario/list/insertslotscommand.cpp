/*
 * Hands a fixed set of items to the model on redo and takes them back on undo, with m_inModel
 * recording whether the model or the command owns them.
 */
#include "scenario/list/insertslotscommand.h"

#include "scenario/list/scnsmodelclass.h"

InsertSlotsCommand::InsertSlotsCommand(ScnsModelClass *model, int row,
                                       std::vector<std::unique_ptr<QStandardItem>> items, const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_row(qBound(0, row, model->rowCount()))
{
    for (auto &item : items)
        m_items.append(item.release());
}

InsertSlotsCommand::~InsertSlotsCommand()
{
    if (!m_inModel)
        qDeleteAll(m_items);
}

void InsertSlotsCommand::redo()
{
    m_model->invisibleRootItem()->insertRows(m_row, m_items);
    m_inModel = true;
}

void InsertSlotsCommand::undo()
{
    // Taking the same row repeatedly removes the whole block, since later rows move up; takeRow
    // hands the items back without deleting them.
    for (int i = 0; i < m_items.size(); ++i)
        m_model->takeRow(m_row);
    m_inModel = false;
}
