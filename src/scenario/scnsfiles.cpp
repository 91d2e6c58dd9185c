/*
 * Connects the window's save, save-as, open and reload controls to handlers that write and read
 * .scns scenarios through ScnsStream. SlotRecords converts between the model's slots and file
 * records in both directions. Each save or open takes an operation from the pane's editor and goes
 * no further without one. Opening rebuilds every record first, replaces the list with one insert
 * and clears the undo history, then reports damaged slots, uninstalled slots and slots with
 * missing files. The file name is a reference to the caller's string, so adoptName changes the
 * window's name as well as the pane's title.
 */
#include "scenario/scnsfiles.h"

#include <cstdio>

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QToolButton>
#include <QUndoStack>

#include "common/appcontext.h"
#include "common/formchild.h"
#include "scenario/file/scnsrecord.h"
#include "scenario/scnseditor.h"
#include "scenario/scnsmodelclass.h"
#include "scenario/scnspane.h"
#include "scenario/slotrecords.h"
#include "store/settingskeys.h"

namespace {

const char *const errorTitle = "Внимание ошибка!";
const char *const filter = "Сценарии (*.scns)";

// Maps a read error to the reason shown to the user. Any error not listed here is reported as a
// damaged file.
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

} // namespace

ScnsFiles::ScnsFiles(AppContext &context, CollectionStore &store, QSettings *settings, QMainWindow *form,
                     ScnsPane *pane, QString &fileName, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_store(store)
    , m_settings(settings)
    , m_form(form)
    , m_pane(pane)
    , m_fileName(fileName)
{
    // Looks each action up by object name in the form and skips any name the form lacks. Two names
    // are wired per operation, so whichever the form has triggers the handler.
    auto onAction = [this](const char *name, auto handler) {
        if (auto *action = formChild<QAction>(m_form, QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    onAction("saveScnAction", [this] { saveScn(); });
    onAction("actionSave", [this] { saveScn(); });
    onAction("saveAsScnAction", [this] { saveAsScn(); });
    onAction("actionsaveAs", [this] { saveAsScn(); });
    onAction("openScnsAction", [this] { openScn(); });
    onAction("actionOpen", [this] { openScn(); });
    // Reload reopens the current name. With an empty name, openScn returns false at its path
    // check, so nothing happens.
    if (auto *reload = formChild<QAbstractButton>(m_form, QStringLiteral("tbReloadScns")))
        connect(reload, &QAbstractButton::clicked, this, [this] { openScn(m_fileName); });
    // A scenario file dropped on the list is opened once the drop is over.
    m_pane->dialogs()->setScenarioOpener([this](const QString &path) {
        // Queued, so openScn runs after the drop handler has returned rather than inside it. The
        // path is captured by value because the call runs after the callback's reference argument
        // is gone.
        QMetaObject::invokeMethod(
            this, [this, path] { openScn(path); }, Qt::QueuedConnection);
    });
}

// Fills the request, then sets the font family and the close-only flag. Callers can still change
// other fields afterwards, such as defaultButton.
MessageRequest ScnsFiles::fileBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons)
{
    MessageRequest request{icon, title, text, buttons};
    request.fontFamily = QStringLiteral("Roboto Condensed");
    request.closeButtonOnly = true;
    return request;
}

// Without settings, or when the key is unset, the application path is the start folder of both the
// save and open dialogs.
QString ScnsFiles::lastSaveDir() const
{
    return m_settings ? m_settings->value(SettingsKey::lastSaveDir, m_context.application_path).toString()
                      : m_context.application_path;
}

// The title drops only the last suffix. Example: /home/u/lesson.v2.scns gives the title lesson.v2.
void ScnsFiles::adoptName(const QString &path)
{
    m_fileName = path;
    m_pane->setScenarioName(QFileInfo(path).completeBaseName());
}

// An empty name means the scenario has no file yet, so the dialog is shown. Otherwise the write
// goes straight to the current file, with no dialog, no success box and no change to the saved
// folder.
void ScnsFiles::saveScn()
{
    if (m_fileName.isEmpty())
        saveAsScn();
    else
        saveAsScn(m_fileName);
}

// The steps run in this order: refuse an empty list, take the editor operation, settle the path,
// collect records, confirm any lost slots, write, and adopt the name. Every failure returns
// nullopt before adoptName, so the name and title stay as they were.
std::optional<QString> ScnsFiles::saveAsScn(const std::optional<QString> &name)
{
    if (m_pane->model()->rowCount() == 0) {
        MessageSeam::show(m_form, fileBox(QMessageBox::Warning, QString::fromUtf8(errorTitle),
                                          QString::fromUtf8("Сценарий должен содержать хотя бы один слот")));
        return std::nullopt;
    }
    // Without an editor operation nothing is saved and no box is shown here.
    auto operation = m_pane->editor()->begin();
    if (!operation)
        return std::nullopt;
    // A given name is used exactly as it is. Only a name chosen in the dialog gets the suffix
    // added below.
    QString path = name.value_or(QString());
    if (!name) {
        path = MessageSeam::saveFile(m_form, QString::fromUtf8("Сохранение сценария"), lastSaveDir(),
                                     QString::fromUtf8(filter));
        // A cancelled dialog keeps the name the scenario had.
        if (path.isEmpty())
            return std::nullopt;
        // The check ignores case. Example: lesson becomes lesson.scns, while Lesson.SCNS is kept
        // unchanged.
        if (!path.endsWith(QLatin1String(".scns"), Qt::CaseInsensitive))
            path += QLatin1String(".scns");
    }
    // Catches a given but empty name, which skipped the dialog branch above.
    if (path.isEmpty())
        return std::nullopt;
    // Splits the model into records that can be written (saved.records) and the names of slots
    // that cannot (saved.lost).
    const SlotRecords::Saved saved = SlotRecords::recordsOf(m_pane->model());
    if (!saved.lost.isEmpty()) {
        const QString text = QString::fromUtf8("Эти слоты не могут быть сохранены в файле сценария:\n") +
                             saved.lost.join(QLatin1Char('\n')) +
                             QString::fromUtf8("\n\nСохранить сценарий без них?");
        MessageRequest question = fileBox(QMessageBox::Warning, QString::fromUtf8("Внимание!"), text,
                                          QMessageBox::Save | QMessageBox::Cancel);
        // Cancel is the default, so pressing Enter does not write a file without those slots.
        question.defaultButton = QMessageBox::Cancel;
        if (MessageSeam::show(m_form, question) != QMessageBox::Save)
            return std::nullopt;
    }
    const ScnsStream::WriteResult written = ScnsStream::writeFile(path, ScnsValue(saved.records));
    // The cause goes to stderr, while the user sees only a general message. The name is left
    // unchanged.
    if (!written.ok()) {
        std::fprintf(stderr, "loventa: %s: %s\n", qPrintable(path), qPrintable(written.message()));
        MessageSeam::show(m_form,
                          fileBox(QMessageBox::Critical, QString::fromUtf8(errorTitle),
                                  QString::fromUtf8("Ошибка сохранения сценария! Попробуйте ещё раз.")));
        return std::nullopt;
    }
    adoptName(path);
    // The dock's status tip shows the full path of the file just written.
    if (auto *dock = formChild<QDockWidget>(m_form, QStringLiteral("scenseDockWidget")))
        dock->setStatusTip(path);
    // Only a save through the dialog shows the success box and remembers the folder. The success
    // box is also skipped when slots were dropped, because the user has already confirmed that.
    if (!name) {
        if (saved.lost.isEmpty())
            MessageSeam::show(m_form, fileBox(QMessageBox::Information, QStringLiteral(" "),
                                              QString::fromUtf8("Сценарий успешно сохранён.")));
        if (m_settings) {
            // sync writes the folder to storage now, instead of at some later point.
            m_settings->setValue(SettingsKey::lastSaveDir, QFileInfo(path).absolutePath());
            m_settings->sync();
        }
    }
    return path;
}

// Shows the path and the reason on separate lines in one critical box.
void ScnsFiles::tellUnreadable(const QString &path, const QString &reason)
{
    MessageSeam::show(m_form, fileBox(QMessageBox::Critical, QString::fromUtf8(errorTitle),
                                      QString::fromUtf8("Сценарий не может быть открыт:\n") + path +
                                          QLatin1Char('\n') + reason));
}

// Returns false and leaves the slots untouched for an empty path, no editor operation, a path that
// does not exist or a file that cannot be read. Only a successful read replaces the list.
bool ScnsFiles::openScn(const std::optional<QString> &name)
{
    QString path = name.value_or(QString());
    if (!name)
        path = MessageSeam::openFile(m_form, QString::fromUtf8("Открытие сценария"), lastSaveDir(),
                                     QString::fromUtf8(filter));
    if (path.isEmpty())
        return false;
    auto operation = m_pane->editor()->begin();
    if (!operation)
        return false;
    const QFileInfo info(path);
    // exists() follows links, so a broken symlink reports false. It still passes this check
    // because isSymLink is true, and readFile then fails on it.
    if (!info.exists() && !info.isSymLink()) {
        MessageSeam::show(m_form, fileBox(QMessageBox::Warning, QString::fromUtf8(errorTitle),
                                          QString::fromUtf8("Открываемый сценарий: \n") + path +
                                              QString::fromUtf8("\n не существует")));
        // A missing file also clears the window's file name, so a later save asks for a new one.
        // The slots stay as they were.
        m_fileName.clear();
        return false;
    }
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    if (!read.ok()) {
        // The stream's full message goes to stderr; the box shows readFailure's shorter reason.
        std::fprintf(stderr, "loventa: %s: %s\n", qPrintable(path), qPrintable(read.message()));
        tellUnreadable(path, readFailure(read));
        return false;
    }
    // All records are rebuilt before the list is touched, so the list is replaced in a single
    // insert below.
    std::vector<std::unique_ptr<QStandardItem>> rebuilt;
    QStringList damaged;
    int notInstalled = 0;
    // A record may yield a slot, a damaged name and an uninstalled count in any combination. Only
    // yielded slots are inserted. Example: counts 1, 0 and 1 over three records report 2.
    for (const ScnsValue &record : read.value.list()) {
        SlotRecords::Rebuilt slot = SlotRecords::rebuild(record, path, m_store, m_context.ProdDict);
        if (slot.damaged)
            damaged << *slot.damaged;
        notInstalled += slot.notInstalled;
        if (slot.slot)
            rebuilt.push_back(std::move(slot.slot));
    }
    ScnsEditor *editor = m_pane->editor();
    // startAfresh runs before the insert at row 0. The history is cleared after the insert, so
    // opening the file cannot be undone.
    editor->startAfresh();
    editor->insertSlots(0, std::move(rebuilt), QString::fromUtf8("Открыть сценарий"));
    editor->history()->clear();
    m_pane->showHidden();
    adoptName(path);
    // One box per damaged slot. These boxes are built directly rather than through fileBox, so
    // they keep the default font and title bar.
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
    // Missing files are checked on the model after the insert and reported together in one box.
    tellMissingFiles(SlotRecords::missingFiles(m_pane->model()));
    return true;
}

void ScnsFiles::tellMissingFiles(const QStringList &slots_)
{
    if (slots_.isEmpty())
        return;
    // A long list is cut: the box must fit the teacher's screen, and the slots show dimmed.
    constexpr int shownAtMost = 15;
    // mid returns the whole list when it holds 15 names or fewer. Example: 20 names show the first
    // 15 and then a line saying 5 more.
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
