#include "scenario/disk/slotrecordcache.h"

#include <QStandardItemModel>

#include "scenario/disk/slotrecords.h"

SlotRecordCache::SlotRecordCache(QStandardItemModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    // A slot is keyed by its item; an item leaves the cache before it leaves the model, so no
    // item made later at the same address finds another's record. An item replaced in its place
    // is deleted with no word but a layout change around it: the items there before and not after
    // are the ones gone (their addresses are only compared, never followed).
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                forget(topLeft.parent(), topLeft.row(), bottomRight.row());
            });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &SlotRecordCache::forget);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { m_beforeLayout = items(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        const QSet<const QStandardItem *> now = items();
        for (const QStandardItem *item : qAsConst(m_beforeLayout)) {
            if (!now.contains(item))
                m_records.remove(item);
        }
        m_beforeLayout.clear();
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_records.clear(); });
}

QSet<const QStandardItem *> SlotRecordCache::items() const
{
    QSet<const QStandardItem *> items;
    items.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        items.insert(m_model->item(row));
    return items;
}

void SlotRecordCache::forget(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int row = first; row <= last; ++row)
        m_records.remove(m_model->item(row));
}

ScnsValue::List SlotRecordCache::recoveryRecords()
{
    ScnsValue::List records;
    records.reserve(size_t(m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row);
        auto cached = m_records.find(item);
        if (cached == m_records.end())
            cached = m_records.insert(
                item, SlotRecords::recoveryRecordOf(m_model->index(row, 0)).value_or(ScnsValue()));
        if (!cached->isNull())
            records.push_back(*cached);
    }
    return records;
}
