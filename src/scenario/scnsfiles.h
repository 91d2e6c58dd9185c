#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "common/messageseam.h"

class CollectionStore;
class QMainWindow;
class QSettings;
class ScnsPane;
struct AppContext;

// The scenario's file in the window: saving, saving under another name, opening (by dialog, by
// the reload button, from the command line, from a dropped file) and rebuilding the slots.
//
// A scenario is adopted only once it is safely read or written: a file that cannot be read
// leaves the slots and the name as they were, a failed write keeps the modified mark and the
// old name. Records that cannot be rebuilt here stay as placeholders and are written back as
// they were read, so a lesson passing through a classroom without its collections loses nothing.
class ScnsFiles : public QObject
{
    Q_OBJECT
public:
    // fileName is the window's scenario file name.
    ScnsFiles(AppContext &context, CollectionStore &store, QSettings *settings, QMainWindow *form,
              ScnsPane *pane, QString &fileName, QObject *parent = nullptr);

    // Saves under the file name, or asks for one when the scenario has none.
    void saveScn();
    // Saves under name, or under one chosen in a dialog when none is given; the name when the
    // file was written.
    std::optional<QString> saveAsScn(const std::optional<QString> &name = std::nullopt);
    // Opens name, or a file chosen in a dialog when none is given; an empty name does nothing.
    // True when the scenario now shows the file.
    bool openScn(const std::optional<QString> &name = std::nullopt);

    // The boxes of the scenario file: their own font and a close-only title bar.
    static MessageRequest fileBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons = QMessageBox::Ok);

private:
    QString lastSaveDir() const;
    void adoptName(const QString &path);
    void tellUnreadable(const QString &path, const QString &reason);
    // One box for all the slots of an opened scenario whose files are missing.
    void tellMissingFiles(const QStringList &slots_);

    AppContext &m_context;
    CollectionStore &m_store;
    QSettings *m_settings;
    QMainWindow *m_form;
    ScnsPane *m_pane;
    QString &m_fileName;
};
