#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include "scenario/file/scnspacker.h"

class ActionRegistry;
class FileCopyProgress;
class QAction;
class QMainWindow;
class QThread;
class ScenarioDocument;
class ScnsFiles;
class ScnsPane;

// Packing the scenario in the window: the teacher's questions, a progress window for each file,
// the copy on a thread of its own so that the window keeps painting, and the final box. What is
// copied where, and what clearing moves to the trash, is ScnsPacker's, shared with loventa-tool.
//
// The slots in the window are never changed by packing: the packed scenario is written from
// their records, so answering No (or a packing that fails) leaves the scenario as it was,
// unsaved changes included. Packing never waits for lengths still being read.
//
// The copies run while the window's event loop goes on: nothing waits in a loop of its own, so a
// command arriving meanwhile (a second click, the remote's "exit") is handled after packing, by
// whoever asks whether it is busy, never in the middle of it.
class ScnsPacking : public QObject
{
    Q_OBJECT
public:
    // pack, the form's menu action, is the command "scenario.pack" of actions.
    ScnsPacking(QMainWindow *form, ActionRegistry &actions, QAction *pack, ScnsPane *pane, ScnsFiles *files,
                QObject *parent = nullptr);
    // Stops a copy under way; what it had copied is removed by the copy itself.
    ~ScnsPacking() override;

    // Starts packing; finished follows, at once when it was refused. Ignored while packing.
    void collectScn();
    bool busy() const { return m_job != nullptr || m_thread != nullptr; }
    // The program quits once packing is over: the copies finish and the package is written, but
    // nobody is asked anything more, so a program driven from elsewhere is not held by a box.
    void windUp() { m_windingUp = true; }

    using CopyDone = std::function<void(const ScnsPacker::CopyResult &)>;
    // Starts copying one file with its progress window shown; done follows when the copy ends.
    // The window closed stops the copy.
    void copyShown(const QString &source, const QString &destination, CopyDone done);

signals:
    // The progress window's bar was set (to 100 at the end of a copy).
    void copyProgress(int percent);
    // Packing is over: packed, refused, cancelled or failed, the teacher has been told.
    void finished();

private:
    struct Job;
    // Asks, plans and starts the copies; false when packing ended before any (finished is due).
    bool start();
    void copyNext();
    void copied(const ScnsPacker::CopyResult &result);
    void complete();
    void end();

    void refuse(const QString &text, const char *title = "Внимание!");
    // Files in the media folder that no slot names: true when packing may go on (they are in
    // the trash now, or stay where they were when the trash refused them, listed in kept).
    enum class Strays { Cleared, Elsewhere, Cancelled };
    Strays askAboutStrays(ScnsPacker &packer, QStringList &kept);
    void tellCancelled(const ScnsPacker &packer, int copied, const QStringList &trashed);

    QMainWindow *m_form;
    ScnsPane *m_pane;
    ScnsFiles *m_files;
    ScenarioDocument *m_document;
    std::unique_ptr<Job> m_job;
    QThread *m_thread = nullptr;
    QPointer<FileCopyProgress> m_window;
    std::shared_ptr<std::atomic_bool> m_cancel;
    bool m_windingUp = false;
};
