#pragma once

#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// The byte stream of a ".scns" scenario file: a tagged serialisation, version 3, of one value made
// of lists, texts, integers, null and booleans. Other copies of the system read and write these
// files, so the encoder produces exactly their bytes and the decoder accepts nothing else.
class ScnsStream
{
public:
    // One decoded value. Integers have any size a file can hold; those beyond 64 bits keep their
    // two's complement bytes, so nothing large is ever computed on.
    class Value
    {
    public:
        using List = std::vector<Value>;
        enum class Type { Null, Bool, Integer, Text, List };

        Value() = default;
        Value(std::nullptr_t) {}
        Value(bool b)
            : m_data(b)
        {
        }
        Value(int i)
            : m_data(qint64(i))
        {
        }
        Value(qint64 i)
            : m_data(i)
        {
        }
        Value(const QString &text)
            : m_data(text)
        {
        }
        Value(QString &&text)
            : m_data(std::move(text))
        {
        }
        Value(List list)
            : m_data(std::move(list))
        {
        }
        Value(const char *) = delete; // would silently become a boolean

        static Value fromTextList(const QStringList &texts);
        // Two's complement, little-endian, of any length up to 255 bytes (empty means zero).
        static Value fromTwosComplement(const QByteArray &littleEndian);
        // A decimal integer, optionally negative; nothing when it is no such text or too large
        // for the stream (more than 255 bytes).
        static std::optional<Value> fromDecimal(QStringView digits);

        Type type() const;
        bool isNull() const { return m_data.index() == 0; }
        bool isBool() const { return m_data.index() == 1; }
        bool isInteger() const { return m_data.index() == 2 || m_data.index() == 3; }
        bool isText() const { return m_data.index() == 4; }
        bool isList() const { return m_data.index() == 5; }

        bool toBool() const { return isBool() && std::get<bool>(m_data); }
        bool fitsInt64() const { return m_data.index() == 2; }
        // The integer when it fits in 64 bits, else 0.
        qint64 toInt64() const { return fitsInt64() ? std::get<qint64>(m_data) : 0; }
        // The fewest two's complement bytes, little-endian, that hold an integer and its sign.
        QByteArray twosComplement() const;
        QString toDecimal() const;
        // The text, or an empty one for any other value.
        const QString &text() const;
        const List &list() const;
        List &list();

        bool operator==(const Value &other) const { return m_data == other.m_data; }
        bool operator!=(const Value &other) const { return !(*this == other); }

    private:
        struct Big
        {
            QByteArray bytes; // 9 to 255 bytes, already the fewest that hold the value
            bool operator==(const Big &other) const { return bytes == other.bytes; }
        };
        std::variant<std::monostate, bool, qint64, Big, QString, List> m_data;
    };

    enum class Error {
        None,
        OpenFailed,     // the file could not be opened or read
        BadVersion,     // does not start with version 3
        UnknownCode,    // a code outside the accepted set, or one out of place
        Truncated,      // ends before STOP
        LengthPastEnd,  // a text or integer length runs past the end
        BadUtf8,        // text bytes that are not UTF-8
        MemoMissing,    // fetches a memo index never stored
        MemoHoldsList,  // fetches a memo index that holds a list
        NoListBelow,    // APPEND or APPENDS with no list below the values
        NoMark,         // APPENDS without a marker
        StackUnderflow, // a memo store with nothing to store
        BadStackAtStop, // anything but one value on the stack at STOP
        TooDeep,        // lists nested deeper than maxDepth
        NotListOfLists, // the value is not a list of lists
        WriteFailed,
        NotAFile, // a folder, a pipe or a device, not a regular file
        TooLarge, // far larger than any scenario
    };

    struct ReadResult
    {
        Error error = Error::None;
        qint64 offset = -1; // byte offset of the faulty code, when the bytes are at fault
        QString detail;     // what the system said, when opening failed
        Value value;

        bool ok() const { return error == Error::None; }
        // One line for a developer's diagnostic.
        QString message() const;
    };

    struct WriteResult
    {
        Error error = Error::None;
        QString detail;

        bool ok() const { return error == Error::None; }
        QString message() const;
    };

    // Scenario files nest three deep; the bound keeps hostile files from exhausting the stack of
    // anything that walks the value.
    static constexpr int maxDepth = 64;

    // Decodes one value, whatever it is.
    static ReadResult decode(const QByteArray &bytes);
    // Decodes a scenario: the value must be a list of lists.
    static ReadResult decodeScenario(const QByteArray &bytes);
    // Reads only regular files, and only those that start as a scenario does: a film handed over
    // by mistake is refused after its first two bytes, not read whole.
    static ReadResult readFile(const QString &path);
    static constexpr qint64 maxFileSize = qint64(256) * 1024 * 1024;

    static QByteArray encode(const Value &value);
    // Replaces the file atomically: a failed write leaves the previous file as it was.
    static WriteResult writeFile(const QString &path, const Value &value);

    static QString errorText(Error error);
};

using ScnsValue = ScnsStream::Value;
