#pragma once

#include <memory>

#include <QImage>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "scenario/file/filekind.h"
#include "store/founditem.h"

class QStandardItem;

// The one place that builds each kind of scenario slot, for adding, editing and rebuilding
// slots from a scenario file alike. Every slot is enabled, selectable and draggable, never
// editable in place, and is sized as a card.
namespace SlotBuilder {

// What a local file becomes (the table lives with the scenario file, which packing shares).
using FileKind = ::FileKind;
using ::fileKind;
// The slot kind (role 41) of a media file kind; 0 for the others.
int slotKind(FileKind kind);

// A file's slot name: its last component without the last extension.
QString fileSlotName(const QString &path);

// A video (1), audio (2) or image (3) file: name (the file's unless given), path, kind, origin
// 1, whether the file is missing (role 78: anything but a regular file counts as missing, since
// the media back-end must never be handed a pipe), status tip and what's-this; an image's icon
// is the picture itself unless withPicture is false. Video and audio start at "0:00:00"; their
// duration is filled in by setDuration.
std::unique_ptr<QStandardItem> fileSlot(const QString &path, int kind, const QString &name = QString(),
                                        bool withPicture = true);
// The picture of an image file scaled down to fit within bound, a null image when it cannot be
// read (or its header promises more pixels than a picture may have). Safe on any thread.
QImage pictureImage(const QString &path, const QSize &bound);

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
// Whatever enters the scenario: an HTML material, which no record of a scenario file can hold,
// says so on its card from the moment it is added.
void noteUnsaved(QStandardItem *slot);
QString unsavedHtmlTip();

// A collection item of a scenario file, rebuilt from the row found for it: the record's name as
// its text, the kind's fields from the row, origin 0, the collection's database and UIN. A video
// fragment whose film file is missing is marked so (role 78). Nothing when found holds no row.
std::unique_ptr<QStandardItem> collectionSlot(const FoundItem &found, const QString &collectionUin, int kind,
                                              const QString &name);
// A good-answer field of a collection question as a question slot holds it: split at line breaks
// when it holds one, else the one answer trimmed (none when that is empty).
QStringList collectionAnswers(const QString &field);
QStringList collectionGoodAnswers(const QString &field);

// A record of a scenario file that cannot become a slot here (its collection is not installed,
// its row is gone, its kind is not rebuilt) is kept whole in its slot: the slot is dimmed (role
// 78), never played, and saving writes the record back as it was read.
inline constexpr int keptRecordRole = Qt::UserRole + 0x5C6;
struct Placeholder
{
    QByteArray record; // the record as a scenario stream of its own
    QString name;
    QVariant kind;
    QVariant itemUin;
    QVariant collectionUin;
    QString productUrl; // the collection's database, when it is installed
    QString why;        // shown beside the name in the tips
};
std::unique_ptr<QStandardItem> placeholderSlot(const Placeholder &placeholder);
bool isPlaceholder(const QModelIndex &slot);

} // namespace SlotBuilder
