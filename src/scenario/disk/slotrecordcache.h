#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

#include "scenario/file/scnsstream.h"

class QStandardItem;
class QStandardItemModel;

// The records of a scenario's slots as the recovery copy keeps them, each built once and kept
// until its slot changes: a copy after every change must not rebuild a thousand records (nor
// decode every placeholder) on the GUI thread.
class SlotRecordCache : public QObject
{
    Q_OBJECT
public:
    explicit SlotRecordCache(QStandardItemModel *model, QObject *parent = nullptr);

    ScnsValue::List recoveryRecords();

private:
    void forget(const QModelIndex &parent, int first, int last);
    QSet<const QStandardItem *> items() const;

    QStandardItemModel *m_model;
    // A slot that gives no record is kept as null.
    QHash<const QStandardItem *, ScnsValue> m_records;
    QSet<const QStandardItem *> m_beforeLayout;
};
