#pragma once

#include <memory>

#include <QUndoCommand>

class QStandardItem;
class ScnsModelClass;

// One slot given new content or a new name: the whole record is swapped, so that undoing brings
// back every role, the icon and the flags it had. The new record is taken back as it stands when
// the change is undone, so that a duration filled in after the change comes back with it.
class ReplaceSlotCommand : public QUndoCommand
{
public:
    ReplaceSlotCommand(ScnsModelClass *model, int row, std::unique_ptr<QStandardItem> after,
                       const QString &text);
    ~ReplaceSlotCommand() override;

    void redo() override;
    void undo() override;

private:
    ScnsModelClass *m_model;
    int m_row;
    std::unique_ptr<QStandardItem> m_before;
    std::unique_ptr<QStandardItem> m_after;
};
