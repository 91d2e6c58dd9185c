/*
 * Extends the standard item model so that a drag of slots carries, next to the standard item
 * records, the process id, this model's address and the dragged rows. draggedRows reads that extra
 * part and returns rows only when both marks match this model, which lets a drop into the same
 * list be told apart from one that comes from elsewhere. records reads the standard format into
 * fresh items sorted by their old row. reorder moves slots by writing a temporary order role and
 * sorting on it. data answers the accessible text role from the record plus the row state the list
 * supplies.
 */
#include "scenario/list/scnsmodelclass.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDataStream>
#include <QMimeData>
#include <QSignalBlocker>

#include "scenario/media/slotbuilder.h"

namespace {
// Holds the new row of each slot for the length of one reorder only.
constexpr int orderRole = Qt::UserRole + 0x5C5;

// One item of the standard format and, right after it, its children (which slots never have).
bool readItem(QDataStream &stream, QStandardItem *item, int depth)
{
    // The standard format writes each item, then its column and child counts; the read stops on a
    // stream error, a negative count or a depth past 16.
    int columns = 0;
    int children = 0;
    stream >> *item >> columns >> children;
    if (stream.status() != QDataStream::Ok || children < 0 || depth > 16)
        return false;
    // Children are read into throwaway items only to consume their bytes, so the stream reaches
    // the next top-level record.
    for (int i = 0; i < children; ++i) {
        QStandardItem child;
        if (!readItem(stream, &child, depth + 1))
            return false;
    }
    return true;
}
} // namespace

QVariant ScnsModelClass::data(const QModelIndex &index, int role) const
{
    if (role != Qt::AccessibleTextRole || !index.isValid())
        return QStandardItemModel::data(index, role);
    // Without a row-state callback the defaults stand; keptOnly always comes from the placeholder
    // test, whatever the callback gave.
    SpokenItem::Extra extra = m_rowState ? m_rowState(index.row()) : SpokenItem::Extra();
    extra.keptOnly = SlotBuilder::isPlaceholder(index);
    return SpokenItem::text(index, extra);
}

QString ScnsModelClass::rowsMimeType()
{
    return QStringLiteral("application/x-loventa-scenario-rows");
}

QStringList ScnsModelClass::mimeTypes() const
{
    return QStandardItemModel::mimeTypes() << rowsMimeType();
}

QMimeData *ScnsModelClass::mimeData(const QModelIndexList &indexes) const
{
    QMimeData *data = QStandardItemModel::mimeData(indexes);
    if (!data)
        return nullptr;
    QByteArray rows;
    QDataStream stream(&rows, QIODevice::WriteOnly);
    // The process id and model address let draggedRows reject a drag from another process or
    // another model that uses the same format.
    stream << QCoreApplication::applicationPid() << quint64(reinterpret_cast<quintptr>(this));
    for (const QModelIndex &index : indexes) {
        // Indexes of other models and invalid ones add no row.
        if (index.isValid() && index.model() == this)
            stream << qint32(index.row());
    }
    data->setData(rowsMimeType(), rows);
    return data;
}

std::vector<std::unique_ptr<QStandardItem>> ScnsModelClass::records(const QMimeData *data)
{
    std::vector<std::pair<int, std::unique_ptr<QStandardItem>>> rows;
    const QString format = QStringLiteral("application/x-qstandarditemmodeldatalist");
    if (data && data->hasFormat(format)) {
        QDataStream stream(data->data(format));
        // Each record is row, column, then the item; a failed read ends the loop and keeps the
        // records already read.
        while (!stream.atEnd()) {
            int row = 0;
            int column = 0;
            stream >> row >> column;
            auto item = std::make_unique<QStandardItem>();
            if (!readItem(stream, item.get(), 0))
                break;
            // Items of other columns are still read so the stream stays aligned, but only column 0
            // becomes a slot.
            if (column != 0)
                continue;
            // A slot is never a drop target, wherever its record came from.
            item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
            rows.emplace_back(row, std::move(item));
        }
    }
    // The standard format lists the items in no particular order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::unique_ptr<QStandardItem>> items;
    for (auto &row : rows)
        items.push_back(std::move(row.second));
    return items;
}

QList<int> ScnsModelClass::draggedRows(const QMimeData *data) const
{
    QList<int> rows;
    if (!data || !data->hasFormat(rowsMimeType()))
        return rows;
    QDataStream stream(data->data(rowsMimeType()));
    qint64 pid = 0;
    quint64 model = 0;
    stream >> pid >> model;
    // On a mismatch the list is empty, so the drop is taken as a copy from elsewhere.
    if (stream.status() != QDataStream::Ok || pid != QCoreApplication::applicationPid() ||
        model != quint64(reinterpret_cast<quintptr>(this)))
        return rows;
    while (!stream.atEnd()) {
        qint32 row = -1;
        stream >> row;
        // One bad or out-of-range row drops the whole list rather than returning part of it.
        if (stream.status() != QDataStream::Ok || row < 0 || row >= rowCount())
            return {};
        rows.append(row);
    }
    return rows;
}

void ScnsModelClass::reorder(const QVector<int> &order)
{
    // order must hold one entry per row, each an old row exactly once; a wrong size changes
    // nothing.
    if (order.size() != rowCount())
        return;
    const int savedRole = sortRole();
    {
        // Blocked so views get no dataChanged for the temporary role.
        const QSignalBlocker quiet(this);
        // For order {2, 0, 1}: old row 2 gets 0, old row 0 gets 1, old row 1 gets 2, so the sort
        // puts old row 2 first.
        for (int row = 0; row < order.size(); ++row)
            item(order.at(row))->setData(row, orderRole);
        setSortRole(orderRole);
    }
    // A sort is the one reordering QStandardItemModel offers that keeps persistent indexes.
    sort(0, Qt::AscendingOrder);
    // Restoring the role and clearing the temporary values stay silent since they change nothing
    // visible.
    const QSignalBlocker quiet(this);
    setSortRole(savedRole);
    for (int row = 0; row < rowCount(); ++row)
        item(row)->setData(QVariant(), orderRole);
}
