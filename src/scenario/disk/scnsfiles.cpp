/*
 * Opens, saves and reopens scenario files for the scenario window, and rebuilds the slot list from
 * what was read. The constructor registers the open, save, save-as and reopen commands and hooks
 * up the pane's drop opener and changes guard; all of these lead into openScn, saveScn, saveAsScn
 * or mayDiscardChanges. Every save goes through save, which asks for a path when none is given,
 * warns about HTML materials a file cannot hold, writes the file, then sets the shared
 * ScenarioDocument's name and marks it saved. Opening and restoring both end in replaceSlots,
 * which rebuilds the list, clears the undo history and then tells the teacher about damaged,
 * uninstalled or missing slots.
 */
#include "scenario/disk/scnsfiles.h"

#include <functional>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QUndoStack>

#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "scenario/disk/slotrecords.h"
#include "scenario/file/scnsrecord.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/list/scnsrules.h"
#include "scenario/media/scenariolog.h"
#include "store/settingskeys.h"

namespace {

// The title of every error box in this file.
const char *const errorTitle = "Внимание ошибка!";
// The file dialogs' filter; save still adds the suffix itself when the chosen path lacks it.
const char *const filter = "Сценарии (*.scns)";

// Turns a failed read into the teacher's words; any error not named here reads as a damaged file.
QString readFailure(const ScnsStream::ReadResult &read)
{
    switch (read.error) {
    case ScnsStream::Error::NotAFile:
        return QString::fromUtf8("это не файл");
    case ScnsStream::Error::OpenFailed:
        return QString::fromUtf8("файл не читается: ") + read.detail;
    case ScnsStream::Error::BadVersion:
        return QString::fromUtf8("это не файл сценария");
    case ScnsStream::Error::TooLarge:
        return QString::fromUtf8("файл слишком велик для сценария");
    default:
        return QString::fromUtf8("файл повреждён");
    }
}

// The HTML materials among the slots, which a scenario file cannot hold, and why.
QString lostSlotsText(const QStringList &names)
{
    // Each name is put in guillemets and the names are joined with commas, so names a and b give
    // «a», «b» followed by a full stop.
    QStringList quoted;
    for (const QString &name : names)
        quoted << QString::fromUtf8("«") + name + QString::fromUtf8("»");
    return QString::fromUtf8("HTML-материалы не сохраняются в файле сценария: в нём нет записи, "
                             "которая могла бы их хранить. Не будут сохранены: ") +
           quoted.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

ScnsFiles::ScnsFiles(AppContext &context, CollectionStore &store, QSettings *settings, QMainWindow *form,
                     const ScenarioForm &widgets, ScnsPane *pane, ActionRegistry &actions, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_store(store)
    , m_settings(settings)
    , m_form(form)
    , m_pane(pane)
    , m_document(pane->document())
{
    // The menu's command and its twin on the tool bar.
    const struct
    {
        // Two views per command: views[0] gets the action created from the spec, and views[1] is
        // bound to that action by its name.
        QAction *const *views;
        const char *name;
        const char *text;
        ushort glyph;
        const char *toolTip;
        QKeySequence key;
        std::function<void()> run;
    } commands[] = {
        {widgets.open, "scenario.open", "Открыть сценарий…", 0xF76F, "Открыть сценарий",
         QKeySequence(QStringLiteral("Ctrl+O")), [this] { openScn(); }},
        {widgets.save, "scenario.save", "Сохранить сценарий", 0xF193, "Сохранить сценарий",
         QKeySequence(QStringLiteral("Ctrl+S")), [this] { saveScn(); }},
        {widgets.saveAs, "scenario.saveAs", "Сохранить сценарий как…", 0xFCD7,
         "Сохранить сценарий под другим именем", QKeySequence(QStringLiteral("Ctrl+Shift+S")),
         [this] { saveAsScn(); }},
    };
    // One ActionSpec per command; triggering the action made for the first view runs the command's
    // lambda.
    for (const auto &command : commands) {
        ActionSpec spec;
        spec.name = QLatin1String(command.name);
        spec.text = QString::fromUtf8(command.text);
        spec.glyph = QString(QChar(command.glyph));
        spec.toolTip = QString::fromUtf8(command.toolTip);
        spec.shortcut = command.key;
        connect(actions.add(spec, command.views[0]), &QAction::triggered, this, command.run);
        actions.bind(command.views[1], spec.name);
    }
    // Reopening is offered once the lesson has a file to reopen.
    ActionSpec reload;
    reload.name = QStringLiteral("scenario.reload");
    reload.text = QString::fromUtf8("Открыть сценарий заново");
    reload.glyph = QString(QChar(0xF453));
    reload.toolTip = QString::fromUtf8("Открыть сценарий заново из файла");
    // The reopen action is made without a view; only the tool bar button is bound to it, and only
    // when that widget really is a QToolButton.
    QAction *again = actions.add(reload);
    if (auto *button = qobject_cast<QToolButton *>(widgets.reload))
        actions.bind(button, reload.name);
    // Reopening goes through openScn like any other open, so unsaved changes are asked about first
    // and the file is read again from disk.
    connect(again, &QAction::triggered, this, [this] {
        if (!m_document->fileName().isEmpty())
            openScn(m_document->fileName());
    });
    // Kept in step with the file name: an open that fails on a missing file clears the name, and
    // that disables reopening.
    const auto offer = [this, again] { again->setEnabled(!m_document->fileName().isEmpty()); };
    offer();
    connect(m_document, &ScenarioDocument::fileNameChanged, again, offer);
    // A scenario file dropped on the list is opened once the drop is over.
    m_pane->dialogs()->setScenarioOpener([this](const QString &path) {
        // Queued, so the open and its boxes run only after the drop handler has returned.
        QMetaObject::invokeMethod(
            this, [this, path] { openScn(path); }, Qt::QueuedConnection);
    });
    // The pane's guard answers with mayDiscardChanges: true when nothing is unsaved, or when the
    // teacher saved or chose not to save.
    m_pane->setChangesGuard([this] { return mayDiscardChanges(); });
}

MessageRequest ScnsFiles::fileBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons)
{
    // The settings shared by this class's boxes; callers add default buttons and button texts to
    // the returned request.
    MessageRequest request{icon, title, text, buttons};
    request.fontFamily = QStringLiteral("Roboto Condensed");
    request.closeButtonOnly = true;
    return request;
}

QString ScnsFiles::lastSaveDir() const
{
    // Without settings nothing is remembered, and the choice is left to ScnsRules::dialogFolder
    // with the application path and the documents folder, or the home folder when the system gives
    // none.
    const QString remembered =
        m_settings ? m_settings->value(SettingsKey::lastSaveDir).toString() : QString();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return ScnsRules::dialogFolder(remembered, m_context.application_path, documents);
}

bool ScnsFiles::mayDiscardChanges()
{
    // Unmodified: there is nothing to lose.
    if (!m_document->isModified())
        return true;
    QString text = QString::fromUtf8("Сохранить изменения в сценарии «") + m_document->displayName() +
                   QString::fromUtf8("»?");
    // The lost list is worked out before the question, so the teacher learns what a save would
    // drop before answering.
    const QStringList lost = SlotRecords::recordsOf(m_pane->model()).lost;
    if (!lost.isEmpty())
        text += QStringLiteral("\n\n") + lostSlotsText(lost);
    MessageRequest question = fileBox(QMessageBox::Question, QString::fromUtf8("Внимание!"), text,
                                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    question.defaultButton = QMessageBox::Save;
    question.buttonTexts = {{QMessageBox::Save, QString::fromUtf8("Сохранить")},
                            {QMessageBox::Discard, QString::fromUtf8("Не сохранять")},
                            {QMessageBox::Cancel, QString::fromUtf8("Отмена")}};
    switch (MessageSeam::show(m_form, question)) {
    case QMessageBox::Save:
        // The teacher has just been told what the file will not hold.
        return save(m_document->fileName().isEmpty() ? std::nullopt
                                                     : std::optional<QString>(m_document->fileName()),
                    LostSlots::Accepted)
            .has_value();
    case QMessageBox::Discard:
        return true;
    // Any other answer, Cancel included, keeps the changes and makes the caller stop.
    default:
        return false;
    }
}

bool ScnsFiles::saveScn()
{
    // With no file yet, this becomes save as.
    if (m_document->fileName().isEmpty())
        return saveAsScn().has_value();
    return saveAsScn(m_document->fileName()).has_value();
}

std::optional<QString> ScnsFiles::saveAsScn(const std::optional<QString> &name)
{
    // Ask: the lost-slots warning is shown here, unlike the save made after the discard question.
    return save(name, LostSlots::Ask);
}

std::optional<QString> ScnsFiles::save(const std::optional<QString> &name, LostSlots lost)
{
    // An empty list is refused before any dialog, so a path is never asked for in vain.
    if (m_pane->model()->rowCount() == 0) {
        MessageSeam::show(m_form, fileBox(QMessageBox::Warning, QString::fromUtf8(errorTitle),
                                          QString::fromUtf8("Сценарий должен содержать хотя бы один слот")));
        return std::nullopt;
    }
    QString path = name.value_or(QString());
    if (!name) {
        path = MessageSeam::saveFile(m_form, QString::fromUtf8("Сохранение сценария"), lastSaveDir(),
                                     QString::fromUtf8(filter));
        // A cancelled dialog keeps the name the scenario had.
        if (path.isEmpty())
            return std::nullopt;
        // The check ignores case, so a name ending in .SCNS is kept as typed, while "урок" becomes
        // "урок.scns".
        if (!path.endsWith(QLatin1String(".scns"), Qt::CaseInsensitive))
            path += QLatin1String(".scns");
    }
    // A name passed in as an empty string also ends here.
    if (path.isEmpty())
        return std::nullopt;
    const SlotRecords::Saved saved = SlotRecords::recordsOf(m_pane->model());
    if (!saved.lost.isEmpty() && lost == LostSlots::Ask) {
        MessageRequest question =
            fileBox(QMessageBox::Warning, QString::fromUtf8("Внимание!"),
                    lostSlotsText(saved.lost) + QString::fromUtf8("\n\nСохранить сценарий без них?"),
                    QMessageBox::Save | QMessageBox::Cancel);
        // Cancel is the default, so a hasty Enter does not save without the HTML materials.
        question.defaultButton = QMessageBox::Cancel;
        if (MessageSeam::show(m_form, question) != QMessageBox::Save)
            return std::nullopt;
    }
    // Only saved.records are written; the lost slots are simply not in the file.
    const ScnsStream::WriteResult written = ScnsStream::writeFile(path, ScnsValue(saved.records));
    if (!written.ok()) {
        qCWarning(lcScenario, "%s: %s", qUtf8Printable(path), qUtf8Printable(written.message()));
        MessageSeam::show(m_form,
                          fileBox(QMessageBox::Critical, QString::fromUtf8(errorTitle),
                                  QString::fromUtf8("Ошибка сохранения сценария! Попробуйте ещё раз.")));
        return std::nullopt;
    }
    // The name changes only after a successful write, so a failed save as keeps the old name.
    m_document->setFileName(path);
    m_document->markSaved();
    // Only a save through the dialog reports success and remembers its folder; a save under the
    // known name is silent, and the success box is also left out when slots were lost.
    if (!name) {
        if (saved.lost.isEmpty())
            MessageSeam::show(m_form, fileBox(QMessageBox::Information, QStringLiteral(" "),
                                              QString::fromUtf8("Сценарий успешно сохранён.")));
        if (m_settings) {
            m_settings->setValue(SettingsKey::lastSaveDir, QFileInfo(path).absolutePath());
            // sync puts the remembered folder on disk at once rather than at some later point.
            m_settings->sync();
        }
    }
    return path;
}

void ScnsFiles::tellUnreadable(const QString &path, const QString &reason)
{
    MessageSeam::show(m_form, fileBox(QMessageBox::Critical, QString::fromUtf8(errorTitle),
                                      QString::fromUtf8("Сценарий не может быть открыт:\n") + path +
                                          QLatin1Char('\n') + reason));
}

bool ScnsFiles::openScn(const std::optional<QString> &name)
{
    // Lengths still being read hold nothing up: the slots that wait for them are about to go.
    auto operation = m_pane->editor()->beginAfresh();
    // Without the operation nothing is opened; it is kept in a local until the method returns.
    if (!operation)
        return false;
    // Asked only once the operation is granted, so the teacher is not asked about changes for an
    // open that cannot go ahead.
    if (!mayDiscardChanges())
        return false;
    QString path = name.value_or(QString());
    if (!name)
        path = MessageSeam::openFile(m_form, QString::fromUtf8("Открытие сценария"), lastSaveDir(),
                                     QString::fromUtf8(filter));
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A dangling symbolic link passes this check and is left to the read, which reports it as
    // unreadable.
    if (!info.exists() && !info.isSymLink()) {
        MessageSeam::show(m_form, fileBox(QMessageBox::Warning, QString::fromUtf8(errorTitle),
                                          QString::fromUtf8("Открываемый сценарий: \n") + path +
                                              QString::fromUtf8("\n не существует")));
        // The name is cleared, so reopening the vanished file is no longer offered.
        m_document->setFileName(QString());
        return false;
    }
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    if (!read.ok()) {
        qCWarning(lcScenario, "%s: %s", qUtf8Printable(path), qUtf8Printable(read.message()));
        tellUnreadable(path, readFailure(read));
        return false;
    }
    // Slots are rebuilt as those of a saved file, not of a recovered copy.
    replaceSlots(read.value.list(), path, false);
    m_document->setFileName(path);
    // markSaved comes after the slots and the name, so the document ends unmodified whatever the
    // rebuild did to it.
    m_document->markSaved();
    return true;
}

bool ScnsFiles::restore(const QString &fileName, const ScnsValue::List &records)
{
    // Restoring skips the changes question and the file checks: the records come in already read.
    auto operation = m_pane->editor()->beginAfresh();
    if (!operation)
        return false;
    replaceSlots(records, fileName, true);
    m_document->setFileName(fileName);
    // Marked unsaved, so the restored lesson counts as changes that no file holds yet.
    m_document->markUnsaved();
    return true;
}

void ScnsFiles::replaceSlots(const ScnsValue::List &records, const QString &scenarioPath, bool recovered)
{
    std::vector<std::unique_ptr<QStandardItem>> rebuilt;
    QStringList damaged;
    int notInstalled = 0;
    // Each record is rebuilt on its own: a damaged one is named, uninstalled slots add to
    // notInstalled, and only records that give a slot join the new list.
    for (const ScnsValue &record : records) {
        SlotRecords::Rebuilt slot =
            recovered ? SlotRecords::rebuildRecovered(record, scenarioPath, m_store, m_context.ProdDict)
                      : SlotRecords::rebuild(record, scenarioPath, m_store, m_context.ProdDict);
        if (slot.damaged)
            damaged << *slot.damaged;
        notInstalled += slot.notInstalled;
        if (slot.slot)
            rebuilt.push_back(std::move(slot.slot));
    }
    ScnsEditor *editor = m_pane->editor();
    // The old slots go only now, after every record has been rebuilt.
    editor->startAfresh();
    editor->insertSlots(0, std::move(rebuilt), QString::fromUtf8("Открыть сценарий"));
    // Clearing the history after the insert keeps the open from being undone back to the previous
    // list.
    editor->history()->clear();
    m_pane->showHidden();
    // One box per damaged slot, shown after the new list is in place.
    for (const QString &slot : qAsConst(damaged))
        MessageSeam::show(m_form, {QMessageBox::Warning, QString::fromUtf8("Внимание!"),
                                   slot + QString::fromUtf8(" - слот повреждён и не будет загружен"),
                                   QMessageBox::Ok});
    if (notInstalled > 0)
        MessageSeam::show(
            m_form,
            fileBox(QMessageBox::Warning, QString::fromUtf8("Внимание!"),
                    QString::fromUtf8("Слотов из коллекций, не установленных на этом компьютере: ") +
                        QString::number(notInstalled) +
                        QString::fromUtf8(".\nОни останутся в сценарии и будут сохранены вместе с ним, "
                                          "но показать их здесь нельзя.")));
    // Missing files are looked up in the model as it now stands, after the insertion.
    tellMissingFiles(SlotRecords::missingFiles(m_pane->model()));
}

void ScnsFiles::tellMissingFiles(const QStringList &slots_)
{
    if (slots_.isEmpty())
        return;
    // A long list is cut: the box must fit the teacher's screen, and the slots show dimmed.
    constexpr int shownAtMost = 15;
    // For 20 slots this gives 15 lines and then "… и ещё 5".
    QStringList lines = slots_.mid(0, shownAtMost);
    if (slots_.size() > shownAtMost)
        lines << QString::fromUtf8("… и ещё %1").arg(slots_.size() - shownAtMost);
    MessageSeam::show(
        m_form, fileBox(QMessageBox::Warning, QString::fromUtf8("Внимание!"),
                        QString::fromUtf8("Не найдены файлы слотов:\n") + lines.join(QLatin1Char('\n')) +
                            QString::fromUtf8("\n\nПри показе сценария подряд эти слоты будут пропущены. "
                                              "Заменить файл слота можно командой «Изменить» "
                                              "в его меню.")));
}
