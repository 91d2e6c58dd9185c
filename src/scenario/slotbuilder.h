#pragma once

#include <memory>

#include <QString>
#include <QStringList>

class QStandardItem;

// The one place that builds each kind of scenario slot, for adding, editing and rebuilding
// slots from a scenario file alike. Every slot is enabled, selectable and draggable, never
// editable in place, and is sized as a card.
namespace SlotBuilder {

// What a local file becomes, chosen by the last three characters of its path, lower-cased (the
// last four for a scenario file).
enum class FileKind { None, Html, Image, Video, Audio, Text, Scenario };
FileKind fileKind(const QString &path);
// The slot kind (role 41) of a media file kind; 0 for the others.
int slotKind(FileKind kind);

// A file's slot name: its last component without the last extension.
QString fileSlotName(const QString &path);

// A video (1), audio (2) or image (3) file: name, path, kind, origin 1, whether the file is
// missing (role 78), status tip and what's-this; an image's icon is the picture itself. Video
// and audio start at "0:00:00"; their duration is filled in by setDuration.
std::unique_ptr<QStandardItem> fileSlot(const QString &path, int kind);
// Roles 70 and 72 (the out time is the whole length); role 71 "0:00:00".
void setDuration(QStandardItem *slot, const QString &duration);

// The text of a title file, or why there is none.
struct TextFile
{
    enum class Error { None, Missing, NotAFile, TooLarge, Unreadable };
    Error error = Error::None;
    QString text;
};
constexpr qint64 textFileLimit = 1024 * 1024;
// Reads only regular files of at most limit bytes.
TextFile readTextFile(const QString &path, qint64 limit = textFileLimit);
// UTF-8 when the bytes are valid UTF-8 (a byte order mark dropped), otherwise Windows-1251;
// line ends become "\n".
QString decodeText(const QByteArray &bytes);
// A title made of a text file: its name, path, kind 4 and no origin (it is not saved in
// scenario files); the text in role 48 when the file is there, role 78 when it is missing.
std::unique_ptr<QStandardItem> textFileSlot(const QString &path, const TextFile &file);

// A typed title named by its text.
std::unique_ptr<QStandardItem> titleSlot(const QString &text, const QString &identifier);
// A home-made question.
std::unique_ptr<QStandardItem> questionSlot(const QString &question, const QStringList &answers,
                                            const QStringList &good, int answersType = 1);
// An HTML material; nothing when the file cannot be read.
std::unique_ptr<QStandardItem> htmlSlot(const QString &path);

} // namespace SlotBuilder
