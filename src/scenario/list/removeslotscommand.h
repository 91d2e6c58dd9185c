#pragma once

#include <QList>
#include <QPair>
#include <QUndoCommand>

class QStandardItem;
class ScnsModelClass;

// Slots taken out of the scenario wherever they stand (deleted, cleared); undoing puts each back
// at its own row.
class RemoveSlotsCommand : public QUndoCommand
{
public:
    RemoveSlotsCommand(ScnsModelClass *model, const QList<int> &rows, const QString &text);
    ~RemoveSlotsCommand() override;

    void redo() override;
    void undo() override;

private:
    ScnsModelClass *m_model;
    QList<int> m_rows; // highest first
    QList<QPair<int, QStandardItem *>> m_taken;
};
