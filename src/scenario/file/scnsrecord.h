#pragma once

#include <optional>
#include <variant>

#include <QString>
#include <QStringList>
#include <QVector>

#include "scenario/file/scnsstream.h"

// One record of a scenario file, one per saved slot, as plain data. The first element of a
// record in the file is its type; the fields follow in the order declared here.
class ScnsRecord
{
public:
    enum Type : int { CollectionRecord = 0, FileRecord = 1, TitleRecord = 2, QuestionRecord = 3 };

    // Files of other copies hold null for a slot that lacked these roles; they are kept so that
    // opening can name the damaged slot.
    struct Collection
    {
        std::optional<QString> collectionUin;
        std::optional<int> kind;
        std::optional<QString> itemUin;
        std::optional<QString> slotName;
        bool operator==(const Collection &o) const
        {
            return collectionUin == o.collectionUin && kind == o.kind && itemUin == o.itemUin &&
                   slotName == o.slotName;
        }
    };
    struct File
    {
        QString filePath; // absolute, or starting with "." when relative to the scenario's folder
        // The same numbers as the items' kinds (role 41), which this layer does not see.
        enum Kind : int { Video = 1, Audio = 2, Image = 3 };
        int kind = 0;
        QString slotName;
        bool operator==(const File &o) const
        {
            return filePath == o.filePath && kind == o.kind && slotName == o.slotName;
        }
    };
    struct Title
    {
        QString titleIdentifier;
        QString titleText;
        bool operator==(const Title &o) const
        {
            return titleIdentifier == o.titleIdentifier && titleText == o.titleText;
        }
    };
    struct Question
    {
        int answerType = 0;
        QString questionText;
        QStringList answers;
        QStringList goodAnswers;
        bool operator==(const Question &o) const
        {
            return answerType == o.answerType && questionText == o.questionText && answers == o.answers &&
                   goodAnswers == o.goodAnswers;
        }
    };

    // Why a record of a file was not taken.
    enum class Skip { None, UnknownType, Malformed };

    ScnsRecord(Collection record)
        : m_data(std::move(record))
    {
    }
    ScnsRecord(File record)
        : m_data(std::move(record))
    {
    }
    ScnsRecord(Title record)
        : m_data(std::move(record))
    {
    }
    ScnsRecord(Question record)
        : m_data(std::move(record))
    {
    }

    Type type() const { return Type(m_data.index()); }
    // Each is valid only for its own type.
    const Collection &collection() const { return std::get<Collection>(m_data); }
    const File &file() const { return std::get<File>(m_data); }
    const Title &title() const { return std::get<Title>(m_data); }
    const Question &question() const { return std::get<Question>(m_data); }

    ScnsValue toValue() const;
    // A record from one element of the file's list. Extra elements at the end are ignored; too
    // few elements, or a value of the wrong kind, make the record malformed.
    static std::optional<ScnsRecord> fromValue(const ScnsValue &value, Skip *skip = nullptr);

    struct ReadResult
    {
        ScnsStream::Error error = ScnsStream::Error::None;
        QString message; // one line for a developer's diagnostic when unreadable
        QVector<ScnsRecord> records;
        int unknownTypes = 0;
        int malformed = 0;
        bool ok() const { return error == ScnsStream::Error::None; }
    };

    static ScnsValue toFileValue(const QVector<ScnsRecord> &records);
    static ReadResult fromFileValue(const ScnsValue &value);
    static ReadResult readFile(const QString &path);
    static ScnsStream::WriteResult writeFile(const QString &path, const QVector<ScnsRecord> &records);

    // The path a file record names, for a scenario file at scenarioPath: a path starting with "."
    // lies in the scenario's folder ("./Data/a.mp4" beside D:/lessons/s.scns is D:/lessons/Data/a.mp4).
    static QString resolvePath(const QString &filePath, const QString &scenarioPath);

    bool operator==(const ScnsRecord &o) const { return m_data == o.m_data; }
    bool operator!=(const ScnsRecord &o) const { return !(*this == o); }

private:
    std::variant<Collection, File, Title, Question> m_data;
};
