#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "scenario/file/scnsstream.h"
#include "store/founditem.h"

class CollectionStore;
class QAbstractItemModel;
class QModelIndex;
class QStandardItem;

// How the scenario's slots become the records of its file, and records become slots again.
namespace SlotRecords {

// The record a slot is saved as; nothing for the slots a file cannot hold (HTML materials). A
// title read from a text file is saved as a typed title holding the text it shows. A question's
// own text (role 85), when it has one, is saved as its text. A placeholder gives back the record
// it was made of, unchanged.
std::optional<ScnsValue> recordOf(const QModelIndex &slot);

struct Saved
{
    ScnsValue::List records;
    QStringList lost; // names of the slots that give no record, in order
};
Saved recordsOf(const QAbstractItemModel *model);

// Every slot as the recovery copy keeps it: the records of a file, and HTML materials besides.
std::optional<ScnsValue> recoveryRecordOf(const QModelIndex &slot);
ScnsValue::List recoveryRecordsOf(const QAbstractItemModel *model);

struct Rebuilt
{
    std::unique_ptr<QStandardItem> slot; // nothing to add when null
    // A collection record without an item UIN: its name, for the damaged-slot warning.
    std::optional<QString> damaged;
    // The slot is a placeholder for a collection that is not installed here.
    bool notInstalled = false;
};

// The slot for one record of a scenario file at scenarioPath. Records of unknown types give
// nothing; records that cannot be rebuilt here (their collection is not installed, their row is
// gone, their kind is not rebuilt, their fields are malformed) give placeholders.
Rebuilt rebuild(const ScnsValue &record, const QString &scenarioPath, CollectionStore &store,
                const InstalledCollections &installed);
// The same for a record of a recovery copy, which may also be an HTML material.
Rebuilt rebuildRecovered(const ScnsValue &record, const QString &scenarioPath, CollectionStore &store,
                         const InstalledCollections &installed);

// The slots whose file is missing (role 78, placeholders aside), each as its number in the list
// and its name, in list order.
QStringList missingFiles(const QAbstractItemModel *model);

} // namespace SlotRecords
