/*
 * Converts between the scenario list's slots (rows of an item model) and the records written to
 * scenario files and recovery copies. recordOf picks a record shape from a slot's origin and kind;
 * recordsOf collects records plus the names of slots that give none; the recovery variants add
 * HTML pages. rebuild and rebuildRecovered go the other way: a record that cannot become a live
 * slot becomes a placeholder slot that keeps the encoded record, and keptRecord returns those
 * bytes when the scenario is saved again. missingFiles lists the non-placeholder slots whose file
 * is marked unavailable.
 */
#include "scenario/disk/slotrecords.h"

#include <QAbstractItemModel>
#include <QStandardItem>

#include "scenario/file/recoveryfile.h"
#include "scenario/file/scnsrecord.h"
#include "scenario/media/scenariolog.h"
#include "scenario/media/slotbuilder.h"
#include "store/itemroles.h"

namespace SlotRecords {

namespace {

// An invalid or null QVariant becomes a null field rather than an empty text.
ScnsValue textOrNull(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? ScnsValue(value.toString()) : ScnsValue();
}

// Both an invalid QVariant and one that does not convert (such as the text "abc") give null.
ScnsValue intOrNull(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && ok ? ScnsValue(number) : ScnsValue();
}

std::optional<ScnsValue> keptRecord(const QModelIndex &slot)
{
    // The placeholder's stored bytes are decoded; a decode failure gives no record, so recordsOf
    // lists the slot as lost.
    ScnsStream::ReadResult kept = ScnsStream::decode(slot.data(SlotBuilder::keptRecordRole).toByteArray());
    if (!kept.ok())
        return std::nullopt;
    // A collection record keeps everything as it was read but the name the teacher gave it here.
    ScnsValue::List &fields = kept.value.list();
    const QString name = slot.data(Qt::DisplayRole).toString();
    // The field layout matches the collection list built in recordOf: type, product, kind, item,
    // name. Only field 4 is replaced, and only when it is text and differs from the shown name.
    if (fields.size() >= 5 && fields[0] == ScnsValue(int(ScnsRecord::CollectionRecord)) &&
        fields[4].isText() && fields[4].text() != name)
        fields[4] = ScnsValue(name);
    return std::move(kept.value);
}

QString reasonText(FoundItem::Problem problem)
{
    // KindNotKept and None both fall through to the general text.
    switch (problem) {
    case FoundItem::Problem::NotInstalled:
        return QString::fromUtf8("коллекция не установлена");
    case FoundItem::Problem::NotInCollection:
        return QString::fromUtf8("нет в коллекции");
    case FoundItem::Problem::KindNotKept:
    case FoundItem::Problem::None:
        break;
    }
    return QString::fromUtf8("не может быть показан");
}

// A record that stays in the scenario as it was read, for a place where it can be rebuilt.
Rebuilt placeholder(const ScnsValue &record, const QString &why, const ScnsRecord::Collection *collection,
                    const QString &name, const QString &productUrl = QString())
{
    // The whole record is encoded, so recordOf later returns it unchanged. Collection identifiers
    // are copied only where the record has them.
    SlotBuilder::Placeholder kept;
    kept.record = ScnsStream::encode(record);
    kept.name = name;
    kept.why = why;
    kept.productUrl = productUrl;
    if (collection) {
        if (collection->kind)
            kept.kind = *collection->kind;
        if (collection->itemUin)
            kept.itemUin = *collection->itemUin;
        if (collection->collectionUin)
            kept.collectionUin = *collection->collectionUin;
    }
    Rebuilt rebuilt;
    rebuilt.slot = SlotBuilder::placeholderSlot(kept);
    return rebuilt;
}

// The name a malformed record shows: its first text after the type, if any.
QString anyName(const ScnsValue &record)
{
    const ScnsValue::List &fields = record.list();
    // Scans from the end, so the last text field wins; a record with no text at all shows the
    // default name.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        if (field->isText())
            return field->text();
    }
    return QString::fromUtf8("Слот");
}

Rebuilt collectionSlot(const ScnsValue &value, const ScnsRecord::Collection &record, CollectionStore &store,
                       const InstalledCollections &installed)
{
    const QString name = record.slotName.value_or(QString());
    // Without an item identifier there is nothing to look up: no slot is made and only the name is
    // reported as damaged.
    if (!record.itemUin) {
        Rebuilt damaged;
        damaged.damaged = name;
        return damaged;
    }
    const QString collectionUin = record.collectionUin.value_or(QString());
    const int kind = record.kind.value_or(0);
    const FoundItem found = findItem(store, installed, collectionUin, kind, *record.itemUin);
    if (!found.ok()) {
        Rebuilt kept = placeholder(value, reasonText(found.problem), &record, name, found.productUrl);
        // This flag separates a collection that is not installed from an item missing in an
        // installed one.
        kept.notInstalled = found.problem == FoundItem::Problem::NotInstalled;
        return kept;
    }
    Rebuilt rebuilt;
    rebuilt.slot = SlotBuilder::collectionSlot(found, collectionUin, kind,
                                               record.slotName ? *record.slotName : QString());
    return rebuilt;
}

Rebuilt fileSlot(const ScnsValue &value, const ScnsRecord::File &record, const QString &scenarioPath)
{
    // Relies on the Kind values from VideoFragment through Image forming one range; any other kind
    // is kept as a placeholder.
    if (record.kind < Kind::VideoFragment || record.kind > Kind::Image)
        return placeholder(value, QString::fromUtf8("не может быть показан"), nullptr, record.slotName);
    const QString path = ScnsRecord::resolvePath(record.filePath, scenarioPath);
    Rebuilt rebuilt;
    rebuilt.slot = SlotBuilder::fileSlot(path, record.kind, record.slotName, false);
    // An available value of 0 means the file was found, the same convention missingFiles reads,
    // where 1 marks a missing file.
    if (rebuilt.slot->data(Role::available).toInt() == 0) {
        // A file that is there keeps a name the teacher may edit in place.
        rebuilt.slot->setFlags(rebuilt.slot->flags() | Qt::ItemIsEditable);
        // An image has no playing length, so it gets a zero duration.
        if (record.kind == Kind::Image)
            SlotBuilder::setDuration(rebuilt.slot.get(), QStringLiteral("0:00:00"));
    }
    return rebuilt;
}

} // namespace

std::optional<ScnsValue> recordOf(const QModelIndex &slot)
{
    // Placeholders are checked first so that their kept record is saved instead of anything
    // rebuilt from roles.
    if (SlotBuilder::isPlaceholder(slot))
        return keptRecord(slot);
    const QVariant origin = slot.data(Role::FOU);
    const QVariant kind = slot.data(Role::MType);
    const QString text = slot.data(Qt::DisplayRole).toString();
    // No origin role: only a title is saved. It is given the loaded text when the file was read,
    // and otherwise the shown name.
    if (!origin.isValid()) {
        // A title read from a text file: the text it shows in class, as a typed title would hold
        // it (the file's path stands in for the identifier). A missing file shows its name.
        if (kind.toInt() != Kind::Title)
            return std::nullopt;
        const QVariant loaded = slot.data(Role::loadedTxt);
        return ScnsRecord(ScnsRecord::Title{slot.data(Role::UIN).toString(),
                                            loaded.isValid() ? loaded.toString() : text})
            .toValue();
    }
    // Origin 0 is a collection slot. A five-field list is built directly, so a missing product,
    // kind or item becomes a null field rather than dropping the slot.
    if (origin.toInt() == 0) {
        return ScnsValue(ScnsValue::List{ScnsValue(int(ScnsRecord::CollectionRecord)),
                                         textOrNull(slot.data(Role::ProductUin)), intOrNull(kind),
                                         textOrNull(slot.data(Role::UIN)), ScnsValue(text)});
    }
    // Origins other than 0 and 1 give no record.
    if (origin.toInt() != 1)
        return std::nullopt;
    switch (kind.toInt()) {
    case Kind::VideoFragment:
    case Kind::AudioFragment:
    case Kind::Image:
        return ScnsRecord(ScnsRecord::File{slot.data(Role::UIN).toString(), kind.toInt(), text}).toValue();
    case Kind::Title:
        return ScnsRecord(ScnsRecord::Title{slot.data(Role::UIN).toString(), text}).toValue();
    case Kind::Question: {
        // A question's own text is preferred; the shown name is used only when that text is empty.
        const QString ownText = slot.data(Role::ScnsPName).toString();
        return ScnsRecord(ScnsRecord::Question{slot.data(Role::Answers_Type).toInt(),
                                               ownText.isEmpty() ? text : ownText,
                                               slot.data(Role::Answers).toStringList(),
                                               slot.data(Role::GoodAnswer).toStringList()})
            .toValue();
    }
    default:
        return std::nullopt;
    }
}

// Slots that give no record (HTML pages among them) are named in lost, which packing lists as not
// packed.
Saved recordsOf(const QAbstractItemModel *model)
{
    Saved saved;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex slot = model->index(row, 0);
        if (std::optional<ScnsValue> record = recordOf(slot))
            saved.records.push_back(std::move(*record));
        else
            saved.lost << slot.data(Qt::DisplayRole).toString();
    }
    return saved;
}

// Recovery keeps HTML slots too, which recordOf alone does not save.
std::optional<ScnsValue> recoveryRecordOf(const QModelIndex &slot)
{
    if (std::optional<ScnsValue> record = recordOf(slot))
        return record;
    if (slot.data(Role::MType).toInt() == Kind::Html)
        return RecoveryFile::htmlRecord(slot.data(Role::UIN).toString(),
                                        slot.data(Qt::DisplayRole).toString());
    return std::nullopt;
}

ScnsValue::List recoveryRecordsOf(const QAbstractItemModel *model)
{
    ScnsValue::List records;
    records.reserve(size_t(model->rowCount()));
    for (int row = 0; row < model->rowCount(); ++row) {
        if (std::optional<ScnsValue> record = recoveryRecordOf(model->index(row, 0)))
            records.push_back(std::move(*record));
    }
    return records;
}

Rebuilt rebuildRecovered(const ScnsValue &record, const QString &scenarioPath, CollectionStore &store,
                         const InstalledCollections &installed)
{
    // A record that is not an HTML page goes through the ordinary rebuild.
    const std::optional<RecoveryFile::Html> html = RecoveryFile::htmlOf(record);
    if (!html)
        return rebuild(record, scenarioPath, store, installed);
    Rebuilt rebuilt;
    rebuilt.slot = SlotBuilder::htmlSlot(html->path);
    // When the page cannot be read, the result carries no slot, so nothing is restored for it.
    if (rebuilt.slot)
        rebuilt.slot->setText(html->name);
    else
        qCWarning(lcScenario, "%s: the HTML page cannot be read; it is not restored",
                  qUtf8Printable(html->path));
    return rebuilt;
}

Rebuilt rebuild(const ScnsValue &value, const QString &scenarioPath, CollectionStore &store,
                const InstalledCollections &installed)
{
    ScnsRecord::Skip skip = ScnsRecord::Skip::None;
    const std::optional<ScnsRecord> record = ScnsRecord::fromValue(value, &skip);
    if (!record) {
        // A record of an unknown type gives an empty Rebuilt and is dropped. A record that fails
        // in any other way becomes a placeholder, so it is written back as it was read.
        if (skip == ScnsRecord::Skip::UnknownType)
            return {};
        return placeholder(value, QString::fromUtf8("слот повреждён"), nullptr, anyName(value));
    }
    switch (record->type()) {
    case ScnsRecord::CollectionRecord:
        return collectionSlot(value, record->collection(), store, installed);
    case ScnsRecord::FileRecord:
        return fileSlot(value, record->file(), scenarioPath);
    case ScnsRecord::TitleRecord: {
        Rebuilt rebuilt;
        rebuilt.slot = SlotBuilder::titleSlot(record->title().titleText, record->title().titleIdentifier);
        return rebuilt;
    }
    case ScnsRecord::QuestionRecord: {
        const ScnsRecord::Question &question = record->question();
        Rebuilt rebuilt;
        rebuilt.slot = SlotBuilder::questionSlot(question.questionText, question.answers,
                                                 question.goodAnswers, question.answerType);
        return rebuilt;
    }
    }
    // A type outside the switch yields no slot.
    return {};
}

QStringList missingFiles(const QAbstractItemModel *model)
{
    QStringList missing;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex slot = model->index(row, 0);
        // Slot 3 (row 2) whose file is missing appears as its number followed by its name;
        // placeholders are skipped because they already show why they cannot play.
        if (slot.data(Role::available).toInt() == 1 && !SlotBuilder::isPlaceholder(slot))
            missing << QStringLiteral("%1. %2").arg(row + 1).arg(slot.data(Qt::DisplayRole).toString());
    }
    return missing;
}

} // namespace SlotRecords
