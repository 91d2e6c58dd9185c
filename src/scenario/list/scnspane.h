#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

#include "scenario/list/scnsstepper.h"
#include "scenario/list/slotdialogs.h"

class ActionRegistry;
class QAbstractButton;
class QAction;
class QDockWidget;
class QItemSelection;
class QLabel;
class QMainWindow;
class QMimeData;
class NextSlotPreview;
class QScnsListViewClass;
class ScenarioDocument;
class ScnsEditor;
class ScnsModelClass;
struct AppContext;

// The scenario pane of the window: the list and its slots, the pane's buttons and labels, the
// scenario's name and modified mark in its title, undo and redo, and stepping through the slots.
// Its commands go into the registry: a new scenario, emptying it, the five kinds of content to
// add ("scenario.new", "scenario.clear", "scenario.add.video" …), the list's buttons
// ("scenario.showHidden", "scenario.hide", "scenario.delete") and the lesson's steps
// ("lesson.next", "lesson.prev", "lesson.playScenario"); the form's menus, tool bar and buttons
// show them.
struct ScenarioForm;

class ScnsPane : public QObject
{
    Q_OBJECT
public:
    // dock is the scenario's pane in the window, whose title names the file.
    ScnsPane(AppContext &context, QMainWindow *form, const ScenarioForm &widgets, QDockWidget *dock,
             ActionRegistry &actions, QObject *parent = nullptr);
    ~ScnsPane() override;

    QScnsListViewClass *view() const { return m_view; }
    ScnsModelClass *model() const;
    ScnsEditor *editor() const { return m_editor; }
    // The open scenario: its file, its modified state, its history.
    ScenarioDocument *document() const { return m_document; }
    SlotDialogs *dialogs() const { return m_dialogs; }
    bool busy() const;

    // The list's operations.
    void deleteSelected();
    void hideSelected();
    void showHidden();
    void clearScenario();
    // An empty scenario without a file and with a history of its own, once the unsaved changes
    // are settled (see setChangesGuard); false when they are not, or while a change is under way.
    bool newScenario();
    // The same without asking anything.
    bool resetScenario();
    // Asked before anything drops unsaved changes; true when they may go.
    void setChangesGuard(std::function<bool()> guard) { m_changesGuard = std::move(guard); }
    void addContent(int kind, SlotDialogs::Flavour flavour);
    void editSelected();
    void renameSelected();
    void moveSlots(const QList<int> &rows, int destination);
    // Inserts copies of the records a drag carries; false when it carries none.
    bool dropRecords(const QMimeData *data, int row);

    // Next is enabled unless the current slot is the last, previous unless it is the first.
    void updateStepButtons();
    void selectionChanged(const QItemSelection &selected);

    // Stepping; the text of the slot presented, or nothing.
    std::optional<QString> nextScnSlot();
    // source: the previous button that asked; none means the remote control.
    std::optional<QString> prevScnSlot(QObject *source = nullptr);
    void present(const QModelIndex &slot, QObject *source);
    void setPresenter(ScnsStepper::Presenter presenter);
    // The row the next step would present, -1 when none would.
    int upcomingSlot() const;

    // The play-scenario toggle is on.
    bool playsScenario() const;
    // The out point of a slot played from the list was reached, or its file is missing.
    void advance();
    // Another file for exactly this slot, whatever is selected.
    void replaceFile(const QPersistentModelIndex &slot);

    // The history's actions in the window, with their shortcuts.
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // The line under the list that names, for a while, the slots a step passed over.
    QLabel *passedLabel() const { return m_passedLabel; }
    // What comes next in the lesson, under the list.
    NextSlotPreview *nextPreview() const { return m_nextPreview; }

signals:
    // The slot a step would present next may be another one now, or show something else: the
    // slots changed, were hidden or shown, the current slot moved, or playing by itself was
    // turned on or off.
    void upcomingChanged();

private:
    void setUpForm(QMainWindow *form, const ScenarioForm &widgets);
    void setUpCommands(const ScenarioForm &widgets, ActionRegistry &actions);
    void setUpListCommands(const ScenarioForm &widgets, ActionRegistry &actions);
    void setUpHistory(const ScenarioForm &widgets);
    void startAfresh();
    void setHidden(int count, bool shown);
    void recountHidden();
    int hiddenCount() const;
    QList<int> selectedRows() const;
    void updateHistoryActions();
    void tellBusy();
    void tellPassedOver(const QList<int> &rows);
    // "Сценарий: NAME", with "*" while the slots differ from the file.
    void updateTitle();

    QMainWindow *m_form;
    ScnsEditor *m_editor;
    ScenarioDocument *m_document;
    QScnsListViewClass *m_view;
    SlotDialogs *m_dialogs;
    ScnsStepper m_stepper;
    QDockWidget *m_dock = nullptr;
    QLabel *m_hiddenLabel = nullptr;
    QLabel *m_passedLabel = nullptr;
    NextSlotPreview *m_nextPreview = nullptr;
    QTimer m_passedShown;
    QAbstractButton *m_showHidden = nullptr;
    QAction *m_next = nullptr;
    QAction *m_prev = nullptr;
    QAction *m_playScenario = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    std::function<bool()> m_changesGuard;
};
