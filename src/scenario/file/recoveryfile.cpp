/*
 * Writes and reads a recovery copy as one list: a header of type, version and file name, then the
 * scenario's records unchanged. Reading checks the header and returns the records after it. HTML
 * materials become three-field records that htmlOf recognises again.
 */
#include "scenario/file/recoveryfile.h"

#include <iterator>
#include <utility>

namespace RecoveryFile {

namespace {

const QString headerType = QStringLiteral("loventa-recovery");
const QString htmlType = QStringLiteral("loventa-html");
constexpr int version = 1;

} // namespace

ScnsValue toValue(const Content &content)
{
    ScnsValue::List value;
    value.reserve(content.records.size() + 1);
    // The header always comes first, and an empty file name is stored as a null value.
    value.push_back(
        ScnsValue(ScnsValue::List{ScnsValue(headerType), ScnsValue(version),
                                  content.fileName.isEmpty() ? ScnsValue() : ScnsValue(content.fileName)}));
    value.insert(value.end(), content.records.begin(), content.records.end());
    return ScnsValue(std::move(value));
}

QByteArray encode(const Content &content)
{
    return ScnsStream::encode(toValue(content));
}

ReadResult read(const QString &path)
{
    ReadResult result;
    ScnsStream::ReadResult read = ScnsStream::readFile(path);
    if (!read.ok()) {
        result.error = ReadResult::Error::Unreadable;
        result.detail = read.message();
        return result;
    }
    ScnsValue::List &records = read.value.list();
    const ScnsValue::List *header = records.empty() ? nullptr : &std::as_const(records.front()).list();
    // A first record that is not a list of at least three fields, with the copy's type, an integer
    // version and a text or null name, is refused. The version's value is not compared.
    if (!header || header->size() < 3 || (*header)[0] != ScnsValue(headerType) || !(*header)[1].fitsInt64() ||
        (!(*header)[2].isText() && !(*header)[2].isNull())) {
        result.error = ReadResult::Error::NotACopy;
        result.detail = QStringLiteral("no recovery header");
        return result;
    }
    result.content.fileName = (*header)[2].text();
    // Every record after the header is moved out of the read list, not copied.
    result.content.records.assign(std::make_move_iterator(records.begin() + 1),
                                  std::make_move_iterator(records.end()));
    return result;
}

ScnsValue htmlRecord(const QString &path, const QString &name)
{
    return ScnsValue(ScnsValue::List{ScnsValue(htmlType), ScnsValue(path), ScnsValue(name)});
}

std::optional<Html> htmlOf(const ScnsValue &record)
{
    if (!record.isList())
        return std::nullopt;
    const ScnsValue::List &fields = record.list();
    // Fields past the third are ignored.
    if (fields.size() < 3 || fields[0] != ScnsValue(htmlType) || !fields[1].isText() || !fields[2].isText())
        return std::nullopt;
    return Html{fields[1].text(), fields[2].text()};
}

} // namespace RecoveryFile
