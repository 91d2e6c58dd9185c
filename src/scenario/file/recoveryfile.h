#pragma once

#include <optional>

#include <QString>

#include "scenario/file/scnsstream.h"

// The recovery copy of a scenario that has unsaved changes: a scenario file whose first record
// names the file the scenario belongs to. Both that record and the records of HTML materials,
// which a scenario file cannot hold, are of types that other readers skip, so a copy also opens
// as an ordinary scenario.
namespace RecoveryFile {

struct Content
{
    QString fileName; // empty for a scenario that never had a file
    ScnsValue::List records;
};

ScnsValue toValue(const Content &content);
QByteArray encode(const Content &content);

struct ReadResult
{
    enum class Error { None, Unreadable, NotACopy };
    Error error = Error::None;
    QString detail; // one line for a developer's diagnostic
    Content content;
    bool ok() const { return error == Error::None; }
};
ReadResult read(const QString &path);

// An HTML material as a copy keeps it.
ScnsValue htmlRecord(const QString &path, const QString &name);
struct Html
{
    QString path;
    QString name;
};
std::optional<Html> htmlOf(const ScnsValue &record);

} // namespace RecoveryFile
