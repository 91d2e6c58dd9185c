#pragma once

#include <initializer_list>

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>

#include "scenario/file/scnsstream.h"

Q_DECLARE_METATYPE(ScnsStream::Value)
Q_DECLARE_METATYPE(ScnsStream::Error)

// Short spellings for the values the scenario tests write out in their tables.
namespace ScnsValues {

using Value = ScnsStream::Value;
using Error = ScnsStream::Error;

// A list of values.
inline Value L(std::initializer_list<Value> items)
{
    return Value(Value::List(items));
}

// A text from UTF-8.
inline Value T(const char *utf8)
{
    return Value(QString::fromUtf8(utf8));
}

// An integer of any size from its decimal digits.
inline Value D(const char *decimal)
{
    return *Value::fromDecimal(QString::fromLatin1(decimal));
}

// Bytes from hexadecimal digits, spaces allowed between them.
inline QByteArray hex(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// A file's bytes, or none when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ScnsValues
