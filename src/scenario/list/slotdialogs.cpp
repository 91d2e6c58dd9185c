/*
 * Runs the dialogs that create or change slots of the scenario list and hands the resulting items
 * to ScnsEditor. Each public entry first takes an operation from m_editor->begin() and gives up if
 * it is refused. That operation is held while the dialogs run, so the run ends in insertSlots or
 * replaceSlot as one change. Files become slots through SlotBuilder by their extension, and titles
 * and questions through their own dialogs. Edits and renames build a replacement item instead of
 * changing the item in place. Persistent indexes are checked again after every dialog, because a
 * dialog lets events run that can remove the slot.
 */
#include "scenario/list/slotdialogs.h"

#include <QFileInfo>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QWidget>

#include "common/messageseam.h"
#include "quiz/addquestionwindow.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/scenariolog.h"
#include "scenario/media/slotbuilder.h"
#include "store/itemroles.h"

namespace {

// A file dialog's title and filter as UTF-8 literals, converted when the dialog is opened.
struct FileDialog
{
    const char *title;
    const char *filter;
};

// The kind's own files first, then every file, for the kinds the first filter leaves out (such as
// .ts films).
FileDialog fileDialog(int kind)
{
    switch (kind) {
    case Kind::VideoFragment:
        return {"Импорт видео", "Видео (*.mp4 *.m4v *.avi *.mpg *.mkv *.mov *.webm *.flv);;Все файлы (*)"};
    case Kind::AudioFragment:
        return {"Импорт звука", "Звуковые файлы (*.mp3 *.ogg *.wav *.m4a);;Все файлы (*)"};
    // Image and any other kind fall through to the picture dialog.
    default:
        return {"Импорт изображения",
                "Файлы изображений (*.png *.jpg *.tif *.svg *.bmp *.gif);;Все файлы (*)"};
    }
}

TextRequest titleRequest(const QString &text)
{
    // Titles are asked for in a 500 by 100 dialog, prefilled with text: empty for a new title, the
    // slot's text when editing.
    return {QString::fromUtf8("Добавим Титр"), QString::fromUtf8("Напишите титр:"), text,
            QString::fromUtf8("Сохранить"),    QString::fromUtf8("Отмена"),         QSize(500, 100)};
}

void skipped(const QString &path, const char *why)
{
    // The reason is only logged; the user sees no message for these skipped files.
    qCWarning(lcScenario, "%s: %s; nothing was added to the scenario", qUtf8Printable(path), why);
}

// A path the media back-end and the readers may be given: a regular file, or nothing at all
// (a missing file still makes a slot, marked unavailable).
bool safeToRead(const QString &path)
{
    const QFileInfo info(path);
    // A missing path passes, so it still becomes a slot; an existing directory or other
    // non-regular entry does not.
    return !info.exists() || info.isFile();
}

// The question editor, filled with prefill; what it holds when it was saved.
std::optional<QuestionForm> askQuestion(QWidget *window, const QuestionForm &prefill, bool editing)
{
    addQuestionWindow dialog(window);
    dialog.setEditing(editing);
    dialog.teQuestion->setText(prefill.question);
    // Each answer becomes a checkable, editable row whose check state says whether it is good. The
    // editor's model is read back in the same shape once the dialog is accepted.
    for (const ScnsRules::AnswerRow &row : prefill.rows) {
        auto *answer = new QStandardItem(row.text);
        answer->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                         Qt::ItemIsSelectable);
        answer->setData(row.good, Qt::CheckStateRole);
        dialog.modelSetAnswer->appendRow(answer);
    }
    // Any result other than Accepted, such as a cancelled or closed dialog, gives nothing.
    if (MessageSeam::exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    QuestionForm form;
    form.question = dialog.teQuestion->toPlainText();
    for (int row = 0; row < dialog.modelSetAnswer->rowCount(); ++row) {
        const QStandardItem *answer = dialog.modelSetAnswer->item(row);
        form.rows.append({answer->text(), answer->data(Qt::CheckStateRole).toBool()});
    }
    return form;
}

} // namespace

// m_random feeds titleIdentifier for new titles. The default question asker runs askQuestion on
// window until setQuestionAsker replaces it.
SlotDialogs::SlotDialogs(ScnsEditor *editor, QWidget *window, std::function<quint32(quint32)> random,
                         QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_window(window)
    , m_random(std::move(random))
    , m_askQuestion([window](const QuestionForm &prefill, bool editing) {
        return askQuestion(window, prefill, editing);
    })
{
}

QStandardItem *SlotDialogs::itemAt(const QPersistentModelIndex &slot) const
{
    // An index of another model, or of a removed row, yields null so that callers stop.
    if (!slot.isValid() || slot.model() != m_editor->model())
        return nullptr;
    return m_editor->model()->itemFromIndex(slot);
}

void SlotDialogs::addContent(int kind, Flavour flavour)
{
    switch (kind) {
    case Kind::VideoFragment:
    case Kind::AudioFragment:
    case Kind::Image: {
        // The operation is taken before the file dialog opens and lives until return, so the
        // dialog and the insertion form one change. A refused begin opens no dialog.
        auto operation = m_editor->begin();
        if (!operation)
            return;
        const QStringList paths = chooseFiles(kind);
        // A cancelled dialog returns no paths and nothing is inserted; -1 appends.
        if (!paths.isEmpty())
            insertFiles(paths, -1);
        return;
    }
    case Kind::Title:
        addTitle(flavour);
        return;
    case Kind::Question:
        addQuestion(flavour);
        return;
    default:
        return;
    }
}

QStringList SlotDialogs::chooseFiles(int kind)
{
    const FileDialog dialog = fileDialog(kind);
    return MessageSeam::openFiles(m_window, QString::fromUtf8(dialog.title), QString(),
                                  QString::fromUtf8(dialog.filter));
}

void SlotDialogs::addFiles(const QStringList &paths, int row)
{
    // Like the dialogs, an insertion of given paths needs an operation, and nothing is inserted
    // when begin refuses.
    auto operation = m_editor->begin();
    if (!operation)
        return;
    insertFiles(paths, row);
}

void SlotDialogs::insertFiles(const QStringList &paths, int row)
{
    std::vector<std::unique_ptr<QStandardItem>> added;
    for (const QString &path : paths) {
        // A file that makes no slot is left out, so the others are still inserted together. If
        // every file is skipped, insertSlots receives an empty list.
        if (auto slot = slotForFile(path))
            added.push_back(std::move(slot));
    }
    // Any negative row appends after the current last row.
    const int at = row < 0 ? m_editor->model()->rowCount() : row;
    m_editor->insertSlots(at, std::move(added), QString::fromUtf8("Добавить"));
}

std::unique_ptr<QStandardItem> SlotDialogs::slotForFile(const QString &path)
{
    // Returns null whenever no slot is made. The reason is then logged, shown to the user or, for
    // a scenario file, handed to the opener.
    const SlotBuilder::FileKind kind = SlotBuilder::fileKind(path);
    switch (kind) {
    case SlotBuilder::FileKind::Html: {
        // htmlSlot is asked only for a path that passed safeToRead. It may still return null,
        // which is logged the same way.
        auto slot = safeToRead(path) ? SlotBuilder::htmlSlot(path) : nullptr;
        if (!slot)
            skipped(path, "the HTML page cannot be read");
        return slot;
    }
    case SlotBuilder::FileKind::Image:
    case SlotBuilder::FileKind::Video:
    case SlotBuilder::FileKind::Audio:
        if (!safeToRead(path)) {
            skipped(path, "not a regular file");
            return nullptr;
        }
        return SlotBuilder::fileSlot(path, SlotBuilder::slotKind(kind));
    case SlotBuilder::FileKind::Text: {
        const SlotBuilder::TextFile text = SlotBuilder::readTextFile(path);
        switch (text.error) {
        case SlotBuilder::TextFile::Error::TooLarge:
            // Only an oversized text file is reported to the user; the other errors go to the log.
            MessageSeam::show(m_window,
                              {QMessageBox::Warning, QString::fromUtf8("Внимание!"),
                               QString::fromUtf8("Файл больше 1 МБ не может стать титром:\n") + path,
                               QMessageBox::Ok});
            return nullptr;
        case SlotBuilder::TextFile::Error::NotAFile:
            skipped(path, "not a regular file");
            return nullptr;
        case SlotBuilder::TextFile::Error::Unreadable:
            skipped(path, "cannot be read");
            return nullptr;
        default:
            // Any other outcome builds the slot from the text already read.
            return SlotBuilder::textFileSlot(path, text);
        }
    }
    case SlotBuilder::FileKind::Scenario:
        // The scenario file is opened instead of becoming a slot; without an opener it is only
        // logged.
        if (m_openScenario)
            m_openScenario(path);
        else
            skipped(path, "a scenario file does not become a slot");
        return nullptr;
    case SlotBuilder::FileKind::None:
        return nullptr;
    }
    return nullptr;
}

void SlotDialogs::addTitle(Flavour flavour)
{
    auto operation = m_editor->begin();
    if (!operation)
        return;
    TextRequest request = titleRequest(QString());
    // The List flavour filters the three forbidden characters while typing and cuts the title
    // after 255 characters; the Window flavour takes the text as typed.
    if (flavour == Flavour::List)
        request.filter = ScnsRules::dropTitleChars;
    std::optional<QString> text = MessageSeam::getText(m_window, request);
    if (!text)
        return;
    if (flavour == Flavour::List)
        text = ScnsRules::cutTitle(*text);
    std::vector<std::unique_ptr<QStandardItem>> added;
    // The new title gets a 25-character identifier drawn through m_random and is appended at the
    // end.
    added.push_back(SlotBuilder::titleSlot(*text, ScnsRules::titleIdentifier(m_random)));
    m_editor->insertSlots(m_editor->model()->rowCount(), std::move(added),
                          QString::fromUtf8("Добавить титр"));
}

void SlotDialogs::addQuestion(Flavour flavour)
{
    // This is checked before begin, so a missing asker starts no operation.
    if (!m_askQuestion)
        return;
    auto operation = m_editor->begin();
    if (!operation)
        return;
    const std::optional<QuestionForm> form = m_askQuestion(QuestionForm(), false);
    if (!form)
        return;
    const ScnsRules::Answers answers = ScnsRules::keptAnswers(
        form->rows, flavour == Flavour::List ? ScnsRules::BlankAnswers::Drop : ScnsRules::BlankAnswers::Keep);
    std::vector<std::unique_ptr<QStandardItem>> added;
    added.push_back(SlotBuilder::questionSlot(form->question, answers.answers, answers.good));
    m_editor->insertSlots(m_editor->model()->rowCount(), std::move(added),
                          QString::fromUtf8("Добавить вопрос"));
}

void SlotDialogs::editSlots(const QList<QPersistentModelIndex> &targets)
{
    auto operation = m_editor->begin();
    // One operation covers every target, so several slots edited in a row end up as one change.
    if (!operation)
        return;
    for (const QPersistentModelIndex &slot : targets)
        editSlot(slot);
}

void SlotDialogs::editSlot(const QPersistentModelIndex &slot)
{
    const QStandardItem *item = itemAt(slot);
    if (!item)
        return;
    std::unique_ptr<QStandardItem> replacement;
    // Other kinds get no replacement and are left as they were.
    switch (const int kind = item->data(Role::MType).toInt()) {
    case Kind::VideoFragment:
    case Kind::AudioFragment:
    case Kind::Image:
        replacement = replacedFile(slot, kind);
        break;
    case Kind::Title:
        replacement = replacedTitle(item);
        break;
    case Kind::Question:
        replacement = replacedQuestion(item);
        break;
    default:
        break;
    }
    // The dialog let events through: the slot may be gone by now.
    if (replacement && slot.isValid())
        m_editor->replaceSlot(slot.row(), std::move(replacement), QString::fromUtf8("Изменить"));
}

std::unique_ptr<QStandardItem> SlotDialogs::replacedFile(const QPersistentModelIndex &slot, int kind)
{
    const QStringList paths = chooseFiles(kind);
    // Of several files chosen the last one wins.
    if (paths.isEmpty() || !slot.isValid())
        return nullptr;
    const QString path = paths.last();
    if (!safeToRead(path)) {
        skipped(path, "not a regular file");
        return nullptr;
    }
    // Its duration is probed once it is in the list, as for an added file.
    auto replacement = SlotBuilder::fileSlot(path, kind);
    // The tooltip shows the slot's text as fileSlot set it.
    replacement->setToolTip(replacement->text());
    return replacement;
}

std::unique_ptr<QStandardItem> SlotDialogs::replacedTitle(const QStandardItem *slot)
{
    const std::optional<QString> text = MessageSeam::getText(m_window, titleRequest(slot->text()));
    if (!text)
        return nullptr;
    // The clone keeps every role of the old slot. Only the text, the tips, the kind and the roles
    // below are set, so a title made from a file becomes a typed one.
    std::unique_ptr<QStandardItem> replacement(slot->clone());
    replacement->setText(*text);
    replacement->setToolTip(*text);
    replacement->setStatusTip(*text);
    replacement->setWhatsThis(*text);
    replacement->setData(int(Kind::Title), Role::MType);
    replacement->setData(1, Role::FOU);
    // A title made of a text file shows the file's text; the typed one now takes its place.
    replacement->setData(QVariant(), Role::loadedTxt);
    // available is cleared too, so the typed title no longer carries its file's availability.
    replacement->setData(QVariant(), Role::available);
    return replacement;
}

std::unique_ptr<QStandardItem> SlotDialogs::replacedQuestion(const QStandardItem *slot)
{
    if (!m_askQuestion)
        return nullptr;
    // A renamed question keeps its own text in role 85; that is the text to edit.
    const QString ownText = slot->data(Role::ScnsPName).toString();
    QuestionForm prefill;
    // A question that was never renamed has no own text, so it is edited by its displayed text.
    prefill.question = ownText.isEmpty() ? slot->text() : ownText;
    const QVariant good = slot->data(Role::GoodAnswer);
    const QStringList answers = slot->data(Role::Answers).toStringList();
    for (const QString &answer : answers)
        prefill.rows.append({answer, ScnsRules::isGoodAnswer(answer, good)});
    const std::optional<QuestionForm> form = m_askQuestion(prefill, true);
    if (!form)
        return nullptr;
    // Edits always drop blank answers, whichever flavour added the question.
    const ScnsRules::Answers kept = ScnsRules::keptAnswers(form->rows, ScnsRules::BlankAnswers::Drop);
    auto replacement = SlotBuilder::questionSlot(form->question, kept.answers, kept.good);
    // A renamed question keeps its displayed name and stores the edited question as its own text
    // again.
    if (!ownText.isEmpty()) {
        replacement->setText(slot->text());
        replacement->setData(form->question, Role::ScnsPName);
    }
    return replacement;
}

void SlotDialogs::renameSlot(const QPersistentModelIndex &slot)
{
    auto operation = m_editor->begin();
    if (!operation)
        return;
    const QStandardItem *item = itemAt(slot);
    if (!item)
        return;
    const std::optional<QString> name = MessageSeam::getText(
        m_window, {QString::fromUtf8("Переименование"), QString::fromUtf8("Введите новое имя:"), item->text(),
                   QString::fromUtf8("Сохранить"), QString::fromUtf8("Отмена"), QSize(500, 100)});
    // The item is fetched again after the dialog. If the slot has been removed, nothing is
    // renamed.
    item = itemAt(slot);
    if (!name || !item)
        return;
    m_editor->replaceSlot(slot.row(), renamed(item, *name), QString::fromUtf8("Переименовать"));
}

void SlotDialogs::renameSlotTo(const QPersistentModelIndex &slot, const QString &name)
{
    auto operation = m_editor->begin();
    // begin is taken before the checks; an unchanged name or a vanished slot changes nothing.
    const QStandardItem *item = itemAt(slot);
    if (!operation || !item || item->text() == name)
        return;
    m_editor->replaceSlot(slot.row(), renamed(item, name), QString::fromUtf8("Переименовать"));
}

std::unique_ptr<QStandardItem> SlotDialogs::renamed(const QStandardItem *slot, const QString &name)
{
    std::unique_ptr<QStandardItem> replacement(slot->clone());
    // The class keeps seeing the question itself, whatever the slot is called.
    if (slot->data(Role::MType).toInt() == Kind::Question && slot->data(Role::ScnsPName).toString().isEmpty())
        replacement->setData(slot->text(), Role::ScnsPName);
    replacement->setText(name);
    // The tool and status tips are left as they were cloned.
    replacement->setWhatsThis(name);
    return replacement;
}
