#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStandardItemModel>
#include <QVector>

#include "common/spokenitem.h"

// The scenario's slots, one library item record each, in play order. Besides the records of the
// standard format, a drag of slots carries which rows of which scenario it came from, so that a
// drop back into the same list moves them instead of copying.
class ScnsModelClass : public QStandardItemModel
{
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;

    static QString rowsMimeType();

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // Copies of the records of a drag from any list of items (a library section, this list),
    // with every role and their flags, in the order of their rows.
    static std::vector<std::unique_ptr<QStandardItem>> records(const QMimeData *data);

    // The rows a drag of this model's slots carries; empty when data came from anywhere else.
    QList<int> draggedRows(const QMimeData *data) const;

    // Puts the slots in a new order (entry i is the old row that goes to row i) as one layout
    // change, so that the selection, the current slot and hidden rows follow their slots.
    void reorder(const QVector<int> &order);

    // What the list knows of a row besides its record (hidden, on the stage), for what a screen
    // reader says of the slot.
    void setRowState(std::function<SpokenItem::Extra(int row)> state) { m_rowState = std::move(state); }
    // Qt::AccessibleTextRole is the slot in words: its kind, name, length and state.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::function<SpokenItem::Extra(int row)> m_rowState;
};
