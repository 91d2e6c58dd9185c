#pragma once

#include <QUndoCommand>
#include <QVector>

class ScnsModelClass;

// Slots put in another order (dragged inside the list); undoing puts them back.
class MoveSlotsCommand : public QUndoCommand
{
public:
    // order: entry i is the row that goes to row i.
    MoveSlotsCommand(ScnsModelClass *model, const QVector<int> &order, const QString &text);

    void redo() override;
    void undo() override;

private:
    ScnsModelClass *m_model;
    QVector<int> m_order;
};
