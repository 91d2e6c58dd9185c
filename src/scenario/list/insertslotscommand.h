#pragma once

#include <memory>
#include <vector>

#include <QList>
#include <QUndoCommand>

class QStandardItem;
class ScnsModelClass;

// Slots that enter the scenario at one place (added, dropped, pasted back). Undoing takes the
// very same items out again and keeps them, so that what was filled into them meanwhile (a
// probed duration) comes back with a redo.
class InsertSlotsCommand : public QUndoCommand
{
public:
    InsertSlotsCommand(ScnsModelClass *model, int row, std::vector<std::unique_ptr<QStandardItem>> items,
                       const QString &text);
    ~InsertSlotsCommand() override;

    void redo() override;
    void undo() override;

    int row() const { return m_row; }
    int count() const { return m_items.size(); }

private:
    ScnsModelClass *m_model;
    int m_row;
    QList<QStandardItem *> m_items;
    bool m_inModel = false;
};
