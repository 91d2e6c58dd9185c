/*
 * Converts scenario records to and from the generic value tree that ScnsStream reads and writes,
 * with each record a list whose first element is its type number and whose fields follow in
 * declared order. Reading runs from ScnsStream::readFile through fromFileValue, which calls
 * fromValue on each element of the top list. An element that is not a list makes the whole file
 * unreadable. An element with an unknown type or bad fields is only counted and skipped. Absent
 * optional fields are written as null and read back as absent, and resolvePath maps record paths
 * starting with "." onto the scenario's folder.
 */
#include "scenario/file/scnsrecord.h"

#include <limits>

#include <QFileInfo>

namespace {

ScnsValue optionalText(const std::optional<QString> &text)
{
    // An empty optional becomes the default value, which takeOptionalText reads back as absent
    // through isNull.
    return text ? ScnsValue(*text) : ScnsValue();
}

ScnsValue optionalInt(const std::optional<int> &value)
{
    return value ? ScnsValue(*value) : ScnsValue();
}

// Booleans are not integers here, and neither is anything beyond the range of an int.
bool takeInt(const ScnsValue &value, int *out)
{
    if (!value.fitsInt64())
        return false;
    const qint64 v = value.toInt64();
    // A value such as 3000000000 fits in 64 bits but not in an int, so the field is rejected
    // rather than truncated.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *out = int(v);
    return true;
}

bool takeText(const ScnsValue &value, QString *out)
{
    if (!value.isText())
        return false;
    *out = value.text();
    return true;
}

bool takeOptionalText(const ScnsValue &value, std::optional<QString> *out)
{
    if (value.isNull()) {
        out->reset();
        return true;
    }
    QString text;
    if (!takeText(value, &text))
        return false;
    *out = std::move(text);
    return true;
}

bool takeTextList(const ScnsValue &value, QStringList *out)
{
    if (!value.isList())
        return false;
    // The texts are gathered locally so that *out changes only when every item is text; one
    // non-text item rejects the whole field.
    QStringList texts;
    texts.reserve(int(value.list().size()));
    for (const ScnsValue &item : value.list()) {
        if (!item.isText())
            return false;
        texts.append(item.text());
    }
    *out = std::move(texts);
    return true;
}

} // namespace

ScnsValue ScnsRecord::toValue() const
{
    ScnsValue::List items;
    switch (type()) {
    case CollectionRecord: {
        const Collection &r = collection();
        // Positions here must match the indexes fromValue reads: collection uin at 1, kind at 2,
        // item uin at 3, slot name at 4.
        items = {ScnsValue(int(CollectionRecord)), optionalText(r.collectionUin), optionalInt(r.kind),
                 optionalText(r.itemUin), optionalText(r.slotName)};
        break;
    }
    case FileRecord: {
        const File &r = file();
        items = {ScnsValue(int(FileRecord)), ScnsValue(r.filePath), ScnsValue(r.kind), ScnsValue(r.slotName)};
        break;
    }
    case TitleRecord: {
        const Title &r = title();
        items = {ScnsValue(int(TitleRecord)), ScnsValue(r.titleIdentifier), ScnsValue(r.titleText)};
        break;
    }
    case QuestionRecord: {
        const Question &r = question();
        items = {ScnsValue(int(QuestionRecord)), ScnsValue(r.answerType), ScnsValue(r.questionText),
                 ScnsValue::fromTextList(r.answers), ScnsValue::fromTextList(r.goodAnswers)};
        break;
    }
    }
    return ScnsValue(std::move(items));
}

std::optional<ScnsRecord> ScnsRecord::fromValue(const ScnsValue &value, Skip *skip)
{
    // A null skip is pointed at a local. It starts as Malformed so that every early return below
    // reports a malformed record unless marked otherwise.
    Skip ignored;
    if (!skip)
        skip = &ignored;
    *skip = Skip::Malformed;
    if (!value.isList() || value.list().empty())
        return std::nullopt;
    const ScnsValue::List &items = value.list();
    const ScnsValue &type = items.front();
    // This counts the elements after the type. A five-element collection record gives 4, enough
    // for items[1] to items[4]; anything beyond is never read.
    const size_t fields = items.size() - 1;
    // A type element that is not an integer, such as a text, counts as an unknown type rather than
    // as malformed.
    if (!type.fitsInt64() || type.toInt64() < CollectionRecord || type.toInt64() > QuestionRecord) {
        *skip = Skip::UnknownType;
        return std::nullopt;
    }

    std::optional<ScnsRecord> record;
    switch (type.toInt64()) {
    case CollectionRecord: {
        Collection r;
        if (fields < 4 || !takeOptionalText(items[1], &r.collectionUin) ||
            !takeOptionalText(items[3], &r.itemUin) || !takeOptionalText(items[4], &r.slotName))
            return std::nullopt;
        // Kind may be null, leaving it absent, but a non-null value that is not an int makes the
        // record malformed.
        if (!items[2].isNull()) {
            int kind = 0;
            if (!takeInt(items[2], &kind))
                return std::nullopt;
            r.kind = kind;
        }
        record = ScnsRecord(std::move(r));
        break;
    }
    case FileRecord: {
        File r;
        if (fields < 3 || !takeText(items[1], &r.filePath) || !takeInt(items[2], &r.kind) ||
            !takeText(items[3], &r.slotName))
            return std::nullopt;
        record = ScnsRecord(std::move(r));
        break;
    }
    case TitleRecord: {
        Title r;
        if (fields < 2 || !takeText(items[1], &r.titleIdentifier) || !takeText(items[2], &r.titleText))
            return std::nullopt;
        record = ScnsRecord(std::move(r));
        break;
    }
    case QuestionRecord: {
        Question r;
        if (fields < 4 || !takeInt(items[1], &r.answerType) || !takeText(items[2], &r.questionText) ||
            !takeTextList(items[3], &r.answers) || !takeTextList(items[4], &r.goodAnswers))
            return std::nullopt;
        record = ScnsRecord(std::move(r));
        break;
    }
    }
    *skip = Skip::None;
    // Skip becomes None only after one of the cases has built a record.
    return record;
}

ScnsValue ScnsRecord::toFileValue(const QVector<ScnsRecord> &records)
{
    ScnsValue::List items;
    items.reserve(size_t(records.size()));
    for (const ScnsRecord &record : records)
        items.push_back(record.toValue());
    return ScnsValue(std::move(items));
}

ScnsRecord::ReadResult ScnsRecord::fromFileValue(const ScnsValue &value)
{
    ReadResult result;
    if (!value.isList()) {
        result.error = ScnsStream::Error::NotListOfLists;
        result.message = ScnsStream::errorText(result.error);
        return result;
    }
    result.records.reserve(int(value.list().size()));
    for (const ScnsValue &item : value.list()) {
        if (!item.isList()) {
            // Records and counters gathered so far are dropped, so the caller sees only the error
            // for the file.
            result = ReadResult();
            result.error = ScnsStream::Error::NotListOfLists;
            result.message = ScnsStream::errorText(result.error);
            return result;
        }
        Skip skip = Skip::None;
        if (std::optional<ScnsRecord> record = fromValue(item, &skip))
            result.records.append(std::move(*record));
        else if (skip == Skip::UnknownType)
            ++result.unknownTypes;
        else
            ++result.malformed;
    }
    return result;
}

ScnsRecord::ReadResult ScnsRecord::readFile(const QString &path)
{
    const ScnsStream::ReadResult stream = ScnsStream::readFile(path);
    // Stream failures carry over their error and message with no records.
    if (!stream.ok()) {
        ReadResult result;
        result.error = stream.error;
        result.message = stream.message();
        return result;
    }
    return fromFileValue(stream.value);
}

ScnsStream::WriteResult ScnsRecord::writeFile(const QString &path, const QVector<ScnsRecord> &records)
{
    return ScnsStream::writeFile(path, toFileValue(records));
}

QString ScnsRecord::resolvePath(const QString &filePath, const QString &scenarioPath)
{
    // Absolute paths and relative ones without a leading dot come back unchanged.
    if (!filePath.startsWith(QLatin1Char('.')))
        return filePath;
    const QString folder = QFileInfo(scenarioPath).absolutePath();
    // "./x" drops its dot; any other relative form ("../x") is joined as it stands.
    if (filePath.startsWith(QLatin1String("./")) || filePath.startsWith(QLatin1String(".\\")))
        return folder + QLatin1Char('/') + filePath.mid(2);
    // Nothing is normalised: "../v.mp4" beside D:/lessons/s.scns gives D:/lessons/../v.mp4.
    return folder + QLatin1Char('/') + filePath;
}
