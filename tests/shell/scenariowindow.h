#pragma once

#include <memory>

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include "common/messageseam.h"

class LoventaApp;
class MainUi;
class QMainWindow;
class QMimeData;
class QScnsListViewClass;
class QWidget;
class ScnsModelClass;
class ScnsPane;

// The real window with one small collection and a few real media files, for the tests of the
// scenario pane. Started once per test program; reset() gives every test an empty scenario.
class ScenarioWindow
{
public:
    ScenarioWindow();
    ~ScenarioWindow();

    // Makes the collection and the media, starts the program and waits for the collection to open.
    bool start();
    // An empty scenario without a name or history, nothing hidden, the toggles off, messages and
    // dialogs answered by default (boxes with OK, dialogs cancelled, no files chosen).
    void reset();

    MainUi *ui() const;
    QMainWindow *window() const;
    ScnsPane *pane() const;
    QScnsListViewClass *view() const;
    ScnsModelClass *model() const;
    template <typename T> T *child(const char *name) const;

    // A file of the fixture folder (made or not).
    QString file(const QString &name) const;
    // The user's data folder the window uses: recovery copies and the desktop's trash.
    QString dataHome() const;
    // Typed titles named so, as a scenario of that many slots belonging to the file урок.scns
    // (never written); the scenario is then unmodified.
    void fill(const QStringList &names);
    // Appends a typed title as the teacher would: one step of the history.
    void append(const QString &name);
    QStringList names() const;
    QString title() const;
    // No change under way and no length still being read: what a test waits for before it looks
    // at the slots' lengths, since edits do not wait for them.
    bool settled() const;
    QString hiddenLabel() const;

    // Selects the rows in the order given, the first one becoming current.
    void select(const QList<int> &rows);
    // A point of the slot's card: its upper or lower half.
    QPoint upperHalf(int row) const;
    QPoint lowerHalf(int row) const;
    // Drags data over the list and drops it at pos (viewport coordinates); returns whether the
    // drop was accepted.
    bool drop(const QPoint &pos, QMimeData *data);

    QList<MessageRequest> messages;
    QList<FileRequest> fileRequests;
    QStringList chosenFiles;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LoventaApp> m_app;
};

#include <QMainWindow>

template <typename T> T *ScenarioWindow::child(const char *name) const
{
    return window()->findChild<T *>(QString::fromLatin1(name));
}
