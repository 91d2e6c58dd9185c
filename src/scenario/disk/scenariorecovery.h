#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include "scenario/file/scnsstream.h"

class QLockFile;
class QWidget;
class ScenarioDocument;

// A copy of the open scenario while it has unsaved changes, so that a crash, a killed program or
// a power cut loses at most the last moment of a lesson's editing. Shortly after each change the
// whole scenario and its file name are written to the user's data folder, atomically and off the
// GUI thread (which only reads the slots); the copy goes when the changes are saved or dropped on
// purpose, and when the program ends with nothing unsaved.
//
// Each running program keeps its copy under a name of its own beside a lock of its own. A copy is
// offered at start only when its lock is free, that is, when the run that wrote it is gone; a
// second program running beside the first never takes the first one's copy. A copy restored
// becomes this run's copy as it is, so that it is never gone before the restored lesson is saved
// or dropped on purpose, whatever this run manages to write.
class ScenarioRecovery : public QObject
{
    Q_OBJECT
public:
    // capture: the scenario's records as a copy keeps them; called on the GUI thread.
    using Capture = std::function<ScnsValue::List()>;
    // restore: gives the slots of a copy back to the window, with the file they belonged to; true
    // when the window shows them now.
    using Restore = std::function<bool(const QString &fileName, const ScnsValue::List &records)>;

    ScenarioRecovery(ScenarioDocument *document, Capture capture, const QString &folder,
                     QObject *parent = nullptr);
    ~ScenarioRecovery() override;

    // The user's data folder for copies.
    static QString defaultFolder();
    // The longest a change waits before it is captured.
    static constexpr int delayMs = 500;

    // This run's copy, written or not.
    QString copyPath() const;

    // At start: each copy left by a run that is gone, newest first, is offered until one is
    // restored; «Удалить» deletes it. A damaged copy is named in one message and moved aside. A
    // copy the window cannot take now is kept for a later start, and the teacher is told.
    void offer(QWidget *parent, const Restore &restore);

    // The unsaved changes were dropped on purpose: the copy goes, until the next change.
    void discard();
    // The program ends: the copy is brought up to date when changes are left unsaved (nobody was
    // asked, as with the remote control's "exit"), removed otherwise; the lock is released.
    void finish();

    // Captures at once rather than after the delay.
    void writeNow();
    // Waits until every write and removal started so far has reached the disk.
    void waitForDisk();

    // Why copies cannot be written now, in a few Russian words for the teacher; empty while they
    // can.
    QString failure() const { return m_failure; }
    // The reason the teacher reads for a system error number met on the copies' folder.
    static QString reasonFor(int error, const QString &folder);

signals:
    // The copy on disk now holds what was captured.
    void copyWritten();
    // Copies cannot be written any more (once, until they can again), and why.
    void copyFailing(const QString &reason);
    // A copy was written after copies could not be.
    void copyWritesAgain();

private:
    struct Held;

    void modifiedChanged(bool modified);
    void changed();
    void schedule();
    void write();
    void written(int error, const QString &detail);
    void removeCopy();
    // Makes the folder and takes this run's lock; the system error number when it cannot.
    int takeLock();
    void adopt(Held &orphan);
    void releaseAdopted();

    QPointer<ScenarioDocument> m_document;
    Capture m_capture;
    QString m_folder;
    QString m_copyPath;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    QTimer m_retry;
    // One thread, so that writes and removals reach the disk in the order they were made.
    QThreadPool m_disk;
    bool m_onDisk = false;
    bool m_discarded = false;
    bool m_finished = false;
    QString m_failure;
    // A restored copy that could not take this run's name stays under its own, held by its lock,
    // until this run's copy or a save makes it needless.
    QString m_adoptedPath;
    // Shared with the disk's thread, which lets it go once the copy is gone.
    std::shared_ptr<QLockFile> m_adoptedLock;
    // A copy was restored and the lesson has been neither saved nor dropped since.
    bool m_restoredUnsettled = false;
};
