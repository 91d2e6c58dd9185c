#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "common/messageseam.h"
#include "scenario/file/scnsstream.h"

class ActionRegistry;
class CollectionStore;
class QMainWindow;
class QSettings;
class ScenarioDocument;
class ScnsPane;
struct AppContext;

// The scenario's file in the window: saving, saving under another name, opening (by dialog, by
// the reload button, from the command line, from a dropped file), rebuilding the slots, and the
// question that comes before anything drops unsaved changes.
//
// A scenario is adopted only once it is safely read or written: a file that cannot be read
// leaves the slots and the name as they were, a failed write keeps the modified mark and the
// old name. Records that cannot be rebuilt here stay as placeholders and are written back as
// they were read, so a lesson passing through a classroom without its collections loses nothing.
// Saving never waits for the lengths of media still being read: a slot is written as it is.
struct ScenarioForm;

class ScnsFiles : public QObject
{
    Q_OBJECT
public:
    // Its commands ("scenario.open", "scenario.save", "scenario.saveAs", "scenario.reload") go into
    // actions, shown by the form's menu, tool bar and the pane's reload button.
    ScnsFiles(AppContext &context, CollectionStore &store, QSettings *settings, QMainWindow *form,
              const ScenarioForm &widgets, ScnsPane *pane, ActionRegistry &actions,
              QObject *parent = nullptr);

    // Saves under the file name, or asks for one when the scenario has none; true when written.
    bool saveScn();
    // Saves under name, or under one chosen in a dialog when none is given; the name when the
    // file was written.
    std::optional<QString> saveAsScn(const std::optional<QString> &name = std::nullopt);
    // Opens name, or a file chosen in a dialog when none is given; an empty name does nothing.
    // Unsaved changes are settled first. True when the scenario now shows the file.
    bool openScn(const std::optional<QString> &name = std::nullopt);
    // Slots brought back from a recovery copy, with the file they belonged to; they stay
    // modified. False when the scenario is busy and cannot take them now.
    bool restore(const QString &fileName, const ScnsValue::List &records);

    // Before anything drops unsaved changes: «Сохранить» (which must succeed), «Не сохранять» or
    // «Отмена». True when the changes may go; without changes nothing is asked.
    bool mayDiscardChanges();

    // The boxes of the scenario file: their own font and a close-only title bar.
    static MessageRequest fileBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons = QMessageBox::Ok);

private:
    enum class LostSlots { Ask, Accepted };
    std::optional<QString> save(const std::optional<QString> &name, LostSlots lost);
    QString lastSaveDir() const;
    void tellUnreadable(const QString &path, const QString &reason);
    // One box for all the slots of an opened scenario whose files are missing.
    void tellMissingFiles(const QStringList &slots_);
    // Every slot replaced by the records of a file (or a copy) at scenarioPath.
    void replaceSlots(const ScnsValue::List &records, const QString &scenarioPath, bool recovered);

    AppContext &m_context;
    CollectionStore &m_store;
    QSettings *m_settings;
    QMainWindow *m_form;
    ScnsPane *m_pane;
    ScenarioDocument *m_document;
};
