#pragma once

#include <optional>

#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

#include "scenario/scnsstepper.h"
#include "scenario/slotdialogs.h"

class QAbstractButton;
class QAction;
class QDockWidget;
class QItemSelection;
class QLabel;
class QMainWindow;
class QMimeData;
class QScnsListViewClass;
class ScnsEditor;
class ScnsModelClass;
struct AppContext;

// The scenario pane of the window: the list and its slots, the pane's buttons and labels, the
// modified mark in its title, the next and previous buttons, undo and redo, and stepping through
// the slots. The window's controller forwards its scenario handlers here.
class ScnsPane : public QObject
{
    Q_OBJECT
public:
    // fileName is the window's scenario file name, emptied by a new scenario.
    ScnsPane(AppContext &context, QMainWindow *form, QString &fileName, QObject *parent = nullptr);
    ~ScnsPane() override;

    QScnsListViewClass *view() const { return m_view; }
    ScnsModelClass *model() const;
    ScnsEditor *editor() const { return m_editor; }
    SlotDialogs *dialogs() const { return m_dialogs; }
    bool busy() const;

    // The list's operations.
    void deleteSelected();
    void hideSelected();
    void showHidden();
    void clearScenario();
    void newScenario();
    void addContent(int kind, SlotDialogs::Flavour flavour);
    void editSelected();
    void renameSelected();
    void moveSlots(const QList<int> &rows, int destination);
    // Inserts copies of the records a drag carries; false when it carries none.
    bool dropRecords(const QMimeData *data, int row);

    // The dock title: "*" once when the scenario changed; a name (empty: none) set anew, which
    // also counts as the saved state of the history.
    void markModified();
    void setScenarioName(const QString &baseName);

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

    // The play-scenario toggles mirror each other.
    void plsbclk(bool checked);
    void plsbclk_2(bool checked);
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

private:
    void setUpForm(QMainWindow *form);
    void setUpHistory(QMainWindow *form);
    void setHidden(int count, bool shown);
    void recountHidden();
    int hiddenCount() const;
    QList<int> selectedRows() const;
    void updateHistoryActions();
    void tellBusy();
    void tellPassedOver(const QList<int> &rows);

    QMainWindow *m_form;
    QString &m_fileName;
    ScnsEditor *m_editor;
    QScnsListViewClass *m_view;
    SlotDialogs *m_dialogs;
    ScnsStepper m_stepper;
    QDockWidget *m_dock = nullptr;
    QLabel *m_hiddenLabel = nullptr;
    QLabel *m_passedLabel = nullptr;
    QTimer m_passedShown;
    QAbstractButton *m_showHidden = nullptr;
    QAbstractButton *m_next[2] = {};
    QAbstractButton *m_prev[2] = {};
    QAbstractButton *m_playScenario[2] = {};
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    // A clear pushes a step but does not mark the scenario modified.
    bool m_quietMark = false;
};
