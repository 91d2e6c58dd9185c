/*
 * Builds the QStandardItem slots of the scenario list from media files, text files, typed titles,
 * questions, HTML pages, collection rows and kept records. Most builders start with makeCard for
 * the shared flags and size, then put their values into the item's data roles. The file and text
 * builders check the disk themselves and mark the available role. pictureImage, readTextFile and
 * decodeText do the bounded reading. setDuration fills the length roles after a slot exists.
 * Placeholders keep a record that cannot be rebuilt in keptRecordRole, which isPlaceholder tests.
 */
#include "scenario/media/slotbuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTextCodec>

#include "store/htmlmaterial.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"

namespace SlotBuilder {

namespace {

// Side of each slot's square size hint, in pixels.
constexpr int cardSide = 150;
// The card painter asks for at most 300 x 300, so a photo is never kept larger than that.
constexpr int iconSide = 300;

// The flags leave out Qt::ItemIsEditable, so no card can be renamed in place. htmlSlot sets the
// same flags without calling this.
void makeCard(QStandardItem *slot)
{
    slot->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    slot->setSizeHint(QSize(cardSide, cardSide));
}

QString unavailableTip(const QString &name, const QString &path)
{
    // Status tip of a slot whose file is missing: name, path and a note saying it is not
    // available, e.g. "clip /x/clip.mp4 (не доступен)".
    return name + QLatin1Char(' ') + path + QString::fromUtf8(" (не доступен)");
}

QIcon pictureIcon(const QString &path)
{
    const QImage image = pictureImage(path, QSize(iconSide, iconSide));
    // A null image gives a null QIcon rather than an icon of an empty pixmap.
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

QImage pictureImage(const QString &path, const QSize &bound)
{
    // Some decoders read the whole picture before scaling it: a header promising billions of
    // pixels gets no picture rather than all of the memory.
    constexpr qint64 pixelLimit = qint64(1) << 28;
    QImageReader reader(path);
    // reader.size() reads only the header. When a format gives no size up front it is invalid,
    // neither check applies, and the image is read at its own size.
    const QSize size = reader.size();
    // The product is taken in qint64 so it cannot overflow int. 20000 x 20000 = 400,000,000
    // exceeds 2^28 = 268,435,456 and is refused; 16000 x 16000 = 256,000,000 is read.
    if (size.isValid() && qint64(size.width()) * size.height() > pixelLimit)
        return QImage();
    // Only shrinks: 4000 x 3000 into 300 x 300 becomes 300 x 225, while an image already inside
    // bound keeps its size.
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

int slotKind(FileKind kind)
{
    // Every other FileKind gives 0.
    switch (kind) {
    case FileKind::Video:
        return Kind::VideoFragment;
    case FileKind::Audio:
        return Kind::AudioFragment;
    case FileKind::Image:
        return Kind::Image;
    default:
        return 0;
    }
}

QString fileSlotName(const QString &path)
{
    // "/a/b/lesson.part1.mp4" gives "lesson.part1"; a name with no dot is kept whole.
    return QFileInfo(path).completeBaseName();
}

std::unique_ptr<QStandardItem> fileSlot(const QString &path, int kind, const QString &givenName,
                                        bool withPicture)
{
    // Only a null givenName falls back to the file's name; an empty but non-null one is kept as
    // the slot's name.
    const QString name = givenName.isNull() ? fileSlotName(path) : givenName;
    // Directories, pipes and devices fail isFile just as a missing path does, so all of them are
    // marked missing.
    const bool exists = QFileInfo(path).isFile();
    auto slot = std::make_unique<QStandardItem>(name);
    makeCard(slot.get());
    slot->setWhatsThis(name);
    slot->setData(path, Role::UIN);
    slot->setData(kind, Role::MType);
    // FOU is 1 for the slots made here and 0 for collectionSlot and placeholderSlot.
    slot->setData(1, Role::FOU);
    // The available role is inverted: 0 when the file is there, 1 when it is missing.
    slot->setData(exists ? 0 : 1, Role::available);
    slot->setStatusTip(exists ? name : unavailableTip(name, path));
    // The picture is decoded on the calling thread. When withPicture is false, the icon is left
    // unset.
    if (kind == Kind::Image && exists && withPicture)
        slot->setIcon(pictureIcon(path));
    // Only the in time is set; the length is not probed here. A missing file gets a zero length at
    // once, since nothing could measure it.
    if (kind == Kind::VideoFragment || kind == Kind::AudioFragment) {
        slot->setData(QStringLiteral("0:00:00"), Role::TimeIn);
        if (!exists)
            setDuration(slot.get(), QStringLiteral("0:00:00"));
    }
    return slot;
}

void setDuration(QStandardItem *slot, const QString &duration)
{
    // The in time returns to zero and the out time becomes the whole length, so a new duration
    // always spans the full file.
    const QMap<int, QVariant> roles{
        {Role::dtime, duration}, {Role::TimeIn, QStringLiteral("0:00:00")}, {Role::TimeOut, duration}};
    // A slot in a list changes once, not once per role.
    if (QStandardItemModel *model = slot->model()) {
        model->setItemData(slot->index(), roles);
        return;
    }
    // A slot not yet in a model takes each role on its own; no view can show it yet.
    for (auto role = roles.cbegin(); role != roles.cend(); ++role)
        slot->setData(role.value(), role.key());
}

QString decodeText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    // The converter state counts bytes that are not valid UTF-8. Any such byte switches the whole
    // text to Windows-1251.
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0) {
        QTextCodec *cp1251 = QTextCodec::codecForName("Windows-1251");
        // When that codec is not there, Latin-1 maps every byte to one character, so nothing is
        // dropped.
        text = cp1251 ? cp1251->toUnicode(bytes) : QString::fromLatin1(bytes);
    } else if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    // "\r\n" is replaced first, so "a\r\nb" becomes "a\nb" rather than "a\n\nb". A lone "\r" then
    // becomes "\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TextFile readTextFile(const QString &path, qint64 limit)
{
    TextFile result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = TextFile::Error::Missing;
        return result;
    }
    // A pipe or a device would block the read or never end.
    if (!info.isFile()) {
        result.error = TextFile::Error::NotAFile;
        return result;
    }
    // Checked before opening, so a large file is refused without being read.
    if (info.size() > limit) {
        result.error = TextFile::Error::TooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = TextFile::Error::Unreadable;
        return result;
    }
    // Reads at most one byte past limit. The file may have grown since the size check, and one
    // extra byte tells that apart from a file of exactly limit bytes.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        result.error = TextFile::Error::TooLarge;
        return result;
    }
    result.text = decodeText(bytes);
    return result;
}

std::unique_ptr<QStandardItem> textFileSlot(const QString &path, const TextFile &file)
{
    const QString name = fileSlotName(path);
    auto slot = std::make_unique<QStandardItem>(name);
    makeCard(slot.get());
    slot->setIcon(QIcon());
    slot->setWhatsThis(name);
    slot->setData(path, Role::UIN);
    // Unlike titleSlot, no FOU is set here.
    slot->setData(int(Kind::Title), Role::MType);
    // Only a missing file counts as unavailable. NotAFile, TooLarge and Unreadable leave the slot
    // available, with the empty text in loadedTxt.
    const bool missing = file.error == TextFile::Error::Missing;
    slot->setData(missing ? 1 : 0, Role::available);
    if (missing)
        slot->setStatusTip(unavailableTip(name, path));
    else
        slot->setData(file.text, Role::loadedTxt);
    return slot;
}

// The identifier takes the UIN role that a path takes in file slots. No availability is set, since
// there is no file.
std::unique_ptr<QStandardItem> titleSlot(const QString &text, const QString &identifier)
{
    auto slot = std::make_unique<QStandardItem>(text);
    makeCard(slot.get());
    slot->setWhatsThis(text);
    slot->setData(identifier, Role::UIN);
    slot->setData(int(Kind::Title), Role::MType);
    slot->setData(1, Role::FOU);
    return slot;
}

std::unique_ptr<QStandardItem> questionSlot(const QString &question, const QStringList &answers,
                                            const QStringList &good, int answersType)
{
    // The question is the item's text; no UIN or what's-this is set.
    auto slot = std::make_unique<QStandardItem>(question);
    makeCard(slot.get());
    slot->setData(int(Kind::Question), Role::MType);
    slot->setData(1, Role::FOU);
    slot->setData(answers, Role::Answers);
    slot->setData(good, Role::GoodAnswer);
    slot->setData(answersType, Role::Answers_Type);
    return slot;
}

std::unique_ptr<QStandardItem> htmlSlot(const QString &path)
{
    // The page is read whole for its title; pages past this are no lesson material.
    constexpr qint64 htmlLimit = 32 * 1024 * 1024;
    // QFileInfo::size() is 0 for a missing file, so a missing page passes here and is left to
    // loadHTMLfile.
    if (QFileInfo(path).size() > htmlLimit)
        return nullptr;
    StoreResult<std::unique_ptr<QStandardItem>> html = loadHTMLfile(path);
    if (!html.ok())
        return nullptr;
    // Only the flags are set here; the size hint and data stay as loadHTMLfile left them.
    html.value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    // std::move is needed because the pointer is a member of html, and returning a member does not
    // move it on its own.
    return std::move(html.value);
}

QString unsavedHtmlTip()
{
    return QString::fromUtf8("HTML-материал не сохраняется в файле сценария");
}

void noteUnsaved(QStandardItem *slot)
{
    // Any other kind is left untouched, so this can be called on every slot added.
    if (slot->data(Role::MType).toInt() == Kind::Html)
        slot->setToolTip(unsavedHtmlTip());
}

QStringList collectionAnswers(const QString &field)
{
    QString answers = field;
    answers.remove(QLatin1Char('\r'));
    // Carriage returns go first, so Windows line ends split cleanly. "yes\r\nno" gives ["yes",
    // "no"], "yes" gives [], and the pieces are not trimmed.
    return answers.contains(QLatin1Char('\n')) ? answers.split(QLatin1Char('\n')) : QStringList();
}

QStringList collectionGoodAnswers(const QString &field)
{
    QString good = field;
    good.remove(QLatin1Char('\r'));
    if (good.contains(QLatin1Char('\n')))
        return good.split(QLatin1Char('\n'));
    // Unlike collectionAnswers, a single line is kept. " 2 " gives ["2"] and "   " gives [].
    good = good.trimmed();
    return good.isEmpty() ? QStringList() : QStringList{good};
}

std::unique_ptr<QStandardItem> collectionSlot(const FoundItem &found, const QString &collectionUin, int kind,
                                              const QString &name)
{
    // A monostate row means no row was found for the record.
    if (std::holds_alternative<std::monostate>(found.row))
        return nullptr;
    auto slot = std::make_unique<QStandardItem>(name);
    makeCard(slot.get());
    slot->setData(kind, Role::MType);
    slot->setData(0, Role::FOU);
    slot->setData(found.productUrl, Role::ProductUrl);
    slot->setData(collectionUin, Role::ProductUin);
    // The card shows the item's cover, as the library's row does.
    QByteArray cover;
    // The kind argument is stored as given; it is not checked against which row the variant holds.
    if (const auto *video = std::get_if<VideoRow>(&found.row)) {
        cover = video->Cover;
        slot->setData(video->Uin, Role::UIN);
        slot->setData(video->FilmUIN, Role::VideoID);
        slot->setData(video->Dtime, Role::dtime);
        slot->setData(video->TimeIn, Role::TimeIn);
        slot->setData(video->TimeOut, Role::TimeOut);
        // The available role is set only when the film is missing; otherwise it stays unset.
        if (found.filmMissing)
            slot->setData(1, Role::available);
    } else if (const auto *audio = std::get_if<AudioRow>(&found.row)) {
        cover = audio->Cover;
        slot->setData(audio->Uin, Role::UIN);
        slot->setData(audio->Dtime, Role::dtime);
        slot->setData(audio->TimeIn, Role::TimeIn);
        slot->setData(audio->TimeOut, Role::TimeOut);
        slot->setData(audio->CCTitle, Role::CCTitle);
    } else if (const auto *image = std::get_if<ImageRow>(&found.row)) {
        cover = image->Cover;
        slot->setData(image->Uin, Role::UIN);
    } else if (const auto *text = std::get_if<TextRow>(&found.row)) {
        // The player shows a collection title's text as the slot's text; a record without a name
        // still has the row's.
        if (name.isNull())
            slot->setText(text->TextDescription);
        slot->setData(text->Uin, Role::UIN);
        slot->setData(text->BGColor, Role::bcolor);
        slot->setData(text->TextSource, Role::Info);
    } else if (const auto *quiz = std::get_if<QuizRow>(&found.row)) {
        // The question goes to ScnsPName, and the item's text stays the record's name.
        slot->setData(quiz->Question, Role::ScnsPName);
        slot->setData(quiz->Uin, Role::UIN);
        slot->setData(collectionAnswers(quiz->Answers), Role::Answers);
        slot->setData(collectionGoodAnswers(quiz->GoodAnswer), Role::GoodAnswer);
        // When the type is absent, the role stays unset.
        if (quiz->Answers_Type)
            slot->setData(int(*quiz->Answers_Type), Role::Answers_Type);
    }
    // Text and quiz rows leave cover empty. The icon is set only when imgData2QIcon returns a
    // non-null one.
    const QIcon icon = imgData2QIcon(cover);
    if (!icon.isNull())
        slot->setIcon(icon);
    return slot;
}

std::unique_ptr<QStandardItem> placeholderSlot(const Placeholder &placeholder)
{
    auto slot = std::make_unique<QStandardItem>(placeholder.name);
    makeCard(slot.get());
    // For example, name "Clip" and why "collection not installed" give "Clip (collection not
    // installed)".
    const QString tip = placeholder.name + QStringLiteral(" (") + placeholder.why + QLatin1Char(')');
    slot->setToolTip(tip);
    slot->setStatusTip(tip);
    slot->setWhatsThis(tip);
    slot->setData(placeholder.kind, Role::MType);
    slot->setData(placeholder.itemUin, Role::UIN);
    slot->setData(0, Role::FOU);
    slot->setData(placeholder.collectionUin, Role::ProductUin);
    // An empty productUrl leaves the role unset rather than storing an empty string.
    if (!placeholder.productUrl.isEmpty())
        slot->setData(placeholder.productUrl, Role::ProductUrl);
    // A placeholder is always marked unavailable, whatever its kind.
    slot->setData(1, Role::available);
    slot->setData(placeholder.record, keptRecordRole);
    return slot;
}

bool isPlaceholder(const QModelIndex &slot)
{
    // Any valid value counts, even an empty QByteArray, since a QVariant holding one is still
    // valid.
    return slot.data(keptRecordRole).isValid();
}

} // namespace SlotBuilder
