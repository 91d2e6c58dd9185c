/*
 * Builds and runs the window's scenario pane. The editor owns the slot model and its undo history,
 * the document tracks the file name and modified state over that history, the list view shows the
 * model, the dialogs add and edit slots, and the stepper walks the slots for the lesson. The
 * constructor places the widgets, puts the commands into the action registry and binds the form's
 * buttons to them, then wires model and view signals to upcomingChanged. Every change to the slots
 * first takes an operation from the editor's begin or beginAfresh, and does nothing when that
 * operation is empty.
 */
#include "scenario/list/scnspane.h"

#include <QAction>
#include <QCursor>
#include <QDockWidget>
#include <QGridLayout>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>

#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "scenario/list/nextslotpreview.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnsrules.h"
#include "store/itemroles.h"

namespace {
const QString titlePrefix = QString::fromUtf8("Сценарий:");
// Long enough to be read at a glance between two clicks of the presenter.
constexpr int passedShownMs = 8000;

// A glyph of 0 leaves the command without one; an empty key gives an empty key sequence, so no
// shortcut.
ActionSpec spec(const char *name, const char *text, ushort glyph, const char *toolTip, const char *key = "")
{
    ActionSpec made;
    made.name = QLatin1String(name);
    made.text = QString::fromUtf8(text);
    if (glyph)
        made.glyph = QString(QChar(glyph));
    made.toolTip = QString::fromUtf8(toolTip);
    made.shortcut = QKeySequence(QLatin1String(key));
    return made;
}

// The kinds of content the menu and the tool bar add, from the video fragment on. F6 to F10 are
// the list's own keys, which add the list's way; the menu names them after a tab.
struct AddCommand
{
    // Each entry's index in addCommands is also the index of its widgets in widgets.add and
    // widgets.addTwin.
    int kind;
    const char *name;
    const char *text;
    ushort glyph;
    const char *toolTip;
};
const AddCommand addCommands[] = {
    {Kind::VideoFragment, "scenario.add.video", "Добавить видео…\tF6", 0xF9B2,
     "Добавить в сценарий видеофайлы (F6)"},
    {Kind::AudioFragment, "scenario.add.sound", "Добавить звук…\tF7", 0xFDBA,
     "Добавить в сценарий звуковые файлы (F7)"},
    {Kind::Image, "scenario.add.image", "Добавить изображения…\tF8", 0xF87B,
     "Добавить в сценарий изображения (F8)"},
    {Kind::Title, "scenario.add.title", "Добавить титр…\tF9", 0xF5F4, "Добавить в сценарий титр (F9)"},
    {Kind::Question, "scenario.add.question", "Добавить вопрос…\tF10", 0xF183,
     "Добавить в сценарий свой вопрос (F10)"},
};
} // namespace

// Members are built in their declaration order, so m_editor exists before m_document takes its
// history. The dialogs' random callback keeps a reference to context, which must outlive the pane.
// The stepper's callback reads m_playScenario, which setUpCommands creates later in this
// constructor.
ScnsPane::ScnsPane(AppContext &context, QMainWindow *form, const ScenarioForm &widgets, QDockWidget *dock,
                   ActionRegistry &actions, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_editor(new ScnsEditor(this))
    , m_document(new ScenarioDocument(m_editor->history(), this))
    , m_view(new QScnsListViewClass(context.fonts))
    , m_dialogs(new SlotDialogs(
          m_editor, form, [&context](quint32 bound) { return context.random.bounded(bound); }, this))
    , m_stepper(m_view, [this] { return playsScenario(); })
{
    m_view->setObjectName(QStringLiteral("ScnsView"));
    m_view->setAccessibleName(QString::fromUtf8("Сценарий"));
    m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_view->setModel(m_editor->model());
    m_view->setPane(this);
    // Asked each time a slot is spoken, so hidden and on-stage state are those of that moment.
    model()->setRowState([this](int row) {
        SpokenItem::Extra extra;
        extra.hidden = m_view->isRowHidden(row);
        extra.onStage = m_view->playingSlot().isValid() && m_view->playingSlot().row() == row;
        return extra;
    });

    connect(m_document, &ScenarioDocument::fileNameChanged, this, &ScnsPane::updateTitle);
    connect(m_document, &ScenarioDocument::modifiedChanged, this, &ScnsPane::updateTitle);
    // Deleting hidden targets keeps the count of the hidden ones true.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ScnsPane::recountHidden);
    connect(m_editor, &ScnsEditor::busyChanged, this, &ScnsPane::updateHistoryActions);
    connect(m_editor, &ScnsEditor::refused, this, &ScnsPane::tellBusy);
    // Steps that skip slots report their rows here, and the label under the list names them.
    m_stepper.setPassedOver([this](const QList<int> &rows) { tellPassedOver(rows); });
    m_dock = dock;
    // setUpForm creates the labels the later steps use, and setUpCommands creates m_playScenario
    // before the connection below uses it.
    setUpForm(form, widgets);
    setUpCommands(widgets, actions);
    setUpListCommands(widgets, actions);
    setUpHistory(widgets);
    updateTitle();

    // Any of these may change which slot comes next; the signal goes out without checking whether
    // it did.
    QAbstractItemModel *slots_ = model();
    connect(slots_, &QAbstractItemModel::rowsInserted, this, &ScnsPane::upcomingChanged);
    connect(slots_, &QAbstractItemModel::rowsRemoved, this, &ScnsPane::upcomingChanged);
    connect(slots_, &QAbstractItemModel::rowsMoved, this, &ScnsPane::upcomingChanged);
    connect(slots_, &QAbstractItemModel::dataChanged, this, &ScnsPane::upcomingChanged);
    connect(slots_, &QAbstractItemModel::modelReset, this, &ScnsPane::upcomingChanged);
    connect(slots_, &QAbstractItemModel::layoutChanged, this, &ScnsPane::upcomingChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ScnsPane::upcomingChanged);
    connect(m_playScenario, &QAction::toggled, this, &ScnsPane::upcomingChanged);
}

ScnsPane::~ScnsPane()
{
    // The list belongs to the window and outlives the pane.
    m_view->setPane(nullptr);
}

ScnsModelClass *ScnsPane::model() const
{
    return m_editor->model();
}

bool ScnsPane::busy() const
{
    return m_editor->busy();
}

void ScnsPane::setUpForm(QMainWindow *form, const ScenarioForm &widgets)
{
    // Slots a step passes over are named here, on the teacher's screen, never on the stage.
    m_passedLabel = new QLabel;
    m_passedLabel->setObjectName(QStringLiteral("scnsPassedLabel"));
    m_passedLabel->setWordWrap(true);
    m_passedLabel->setTextFormat(Qt::PlainText);
    m_passedLabel->hide();
    // Single shot and restarted on each report, so the label stays the full interval after the
    // latest one.
    m_passedShown.setSingleShot(true);
    m_passedShown.setInterval(passedShownMs);
    connect(&m_passedShown, &QTimer::timeout, m_passedLabel, &QWidget::hide);
    m_nextPreview = new NextSlotPreview;
    // Rows 3 to 5 of the grid hold the list, the passed-over line and the next-slot preview, top
    // to bottom.
    widgets.grid->addWidget(m_view, 3, 0, 1, 1);
    widgets.grid->addWidget(m_passedLabel, 4, 0, 1, 1);
    widgets.grid->addWidget(m_nextPreview, 5, 0, 1, 1);
    widgets.grid->setAlignment(Qt::AlignCenter);
    m_hiddenLabel = widgets.hiddenLabel;
    m_showHidden = widgets.showHidden;

    // F6 to F10 add content the way the list's menu does, wherever the focus is in the window.
    const std::pair<int, const char *> keys[] = {{Kind::VideoFragment, "F6"},
                                                 {Kind::AudioFragment, "F7"},
                                                 {Kind::Image, "F8"},
                                                 {Kind::Title, "F9"},
                                                 {Kind::Question, "F10"}};
    // The shortcuts belong to the window, so they work outside the list; kind is copied into the
    // lambda because a structured binding cannot be captured directly before C++20.
    for (const auto &[kind, name] : keys) {
        auto *key = new QShortcut(QKeySequence(QString::fromLatin1(name)), form);
        connect(key, &QShortcut::activated, m_view, [this, kind = kind] { m_view->addContent(kind); });
    }
}

void ScnsPane::setUpCommands(const ScenarioForm &widgets, ActionRegistry &actions)
{
    // Stepping on runs by name (a key, the remote control) while its buttons are disabled: with no
    // current slot it starts at the first one.
    ActionSpec next = spec("lesson.next", "Следующий слот", 0xF4AD, "Следующий слот сценария");
    next.runsWhenDisabled = true;
    ActionSpec prev = spec("lesson.prev", "Предыдущий слот", 0xF4AE, "Предыдущий слот сценария");
    prev.runsWhenDisabled = true;
    ActionSpec playScenario =
        spec("lesson.playScenario", "Проигрывать сценарий подряд", 0xF411, "Проигрывать сценарий подряд");
    playScenario.checkable = true;
    m_next = actions.add(next);
    m_prev = actions.add(prev);
    m_playScenario = actions.add(playScenario);
    connect(m_next, &QAction::triggered, this, [this] { nextScnSlot(); });
    // m_prev is passed as the source so the stepper knows a button asked, not the remote control.
    connect(m_prev, &QAction::triggered, this, [this] { prevScnSlot(m_prev); });
    // The scenario pane's buttons and their twins on the player's control panel.
    for (int i = 0; i < 2; ++i) {
        const std::pair<QAbstractButton *, QAction *> views[] = {
            {widgets.next[i], m_next}, {widgets.prev[i], m_prev}, {widgets.playScenario[i], m_playScenario}};
        for (const auto &[button, command] : views) {
            if (auto *tool = qobject_cast<QToolButton *>(button))
                actions.bind(tool, actions.nameOf(command));
        }
    }

    // The menu's commands, each with its twin on the tool bar.
    const QString newName = QStringLiteral("scenario.new");
    // The add call attaches the menu's widget; the tool bar's twin is bound by the same name
    // afterwards.
    connect(actions.add(spec("scenario.new", "Новый сценарий", 0xF751, "Новый сценарий", "Ctrl+N"),
                        widgets.newScenario[0]),
            &QAction::triggered, this, [this] { newScenario(); });
    actions.bind(widgets.newScenario[1], newName);
    connect(
        actions.add(spec("scenario.clear", "Очистить сценарий", 0xF5E9, "Очистить сценарий"), widgets.clearAll),
        &QAction::triggered, this, [this] { clearScenario(); });
    // Each command and its twin carry the kind in their data; the menu opens the dialogs in window
    // flavour, while F6 to F10 go through the list's own addContent.
    for (int i = 0; i < int(std::size(addCommands)); ++i) {
        const AddCommand &add = addCommands[i];
        QAction *command = actions.add(spec(add.name, add.text, add.glyph, add.toolTip), widgets.add[i]);
        actions.bind(widgets.addTwin[i], QLatin1String(add.name));
        for (QAction *action : {command, widgets.addTwin[i]})
            action->setData(add.kind);
        connect(command, &QAction::triggered, this,
                [this, kind = add.kind] { addContent(kind, SlotDialogs::Flavour::Window); });
    }
}

void ScnsPane::setUpListCommands(const ScenarioForm &widgets, ActionRegistry &actions)
{
    // The buttons above the list; Delete is the list's own key, which the tool tip names.
    ActionSpec showHidden = spec("scenario.showHidden", "Показать скрытые", 0xF208, "Показать скрытые слоты");
    showHidden.checkable = true;
    // showHidden is checkable so its button shows whether hidden rows exist; hideSelected,
    // showHidden and recountHidden set that check.
    const std::pair<ActionSpec, QAbstractButton *> commands[] = {
        {showHidden, widgets.showHidden},
        {spec("scenario.hide", "Скрыть выбранные", 0xF209, "Скрыть выбранные слоты"), widgets.hide},
        {spec("scenario.delete", "Удалить выбранные", 0xF1C0, "Удалить выбранные слоты (Delete)"), widgets.remove}};
    for (const auto &[command, button] : commands) {
        actions.add(command);
        if (auto *tool = qobject_cast<QToolButton *>(button))
            actions.bind(tool, command.name);
    }
    // The view is the connection's context, so these commands stop reaching it once the view is
    // destroyed.
    connect(actions.action(showHidden.name), &QAction::triggered, m_view, [this] { m_view->showHideActScript(); });
    connect(actions.action(QStringLiteral("scenario.hide")), &QAction::triggered, m_view,
            [this] { m_view->hideActScript(); });
    connect(actions.action(QStringLiteral("scenario.delete")), &QAction::triggered, m_view,
            [this] { m_view->delActScript(); });
    if (auto *tool = qobject_cast<QToolButton *>(widgets.clear))
        actions.bind(tool, QStringLiteral("scenario.clear"));
}

void ScnsPane::setUpHistory(const ScenarioForm &widgets)
{
    // Undo and redo stay outside the registry as plain actions owned by the pane.
    m_undo = new QAction(QString::fromUtf8("Отменить"), this);
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = new QAction(QString::fromUtf8("Повторить"), this);
    m_redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    connect(m_undo, &QAction::triggered, m_editor, &ScnsEditor::undo);
    connect(m_redo, &QAction::triggered, m_editor, &ScnsEditor::redo);
    connect(m_editor->history(), &QUndoStack::canUndoChanged, this, &ScnsPane::updateHistoryActions);
    connect(m_editor->history(), &QUndoStack::canRedoChanged, this, &ScnsPane::updateHistoryActions);
    updateHistoryActions();
    // The menu that holds the scenario's add actions gets the two as well.
    QMenu *menu = nullptr;
    // The first menu that shows the first add command gets undo and redo; with none, they live
    // only on the window.
    const QList<QWidget *> holders = widgets.add[0]->associatedWidgets();
    for (QWidget *widget : holders) {
        if ((menu = qobject_cast<QMenu *>(widget)))
            break;
    }
    if (menu) {
        menu->addSeparator();
        menu->addAction(m_undo);
        menu->addAction(m_redo);
    }
    // The shortcuts work whether or not the menu bar shows the menu.
    m_form->addAction(m_undo);
    m_form->addAction(m_redo);
}

void ScnsPane::updateHistoryActions()
{
    // Both stay disabled while the editor is busy, even when the history could step; busyChanged
    // calls this again.
    const bool free = !m_editor->busy();
    m_undo->setEnabled(free && m_editor->history()->canUndo());
    m_redo->setEnabled(free && m_editor->history()->canRedo());
}

void ScnsPane::tellBusy()
{
    QToolTip::showText(QCursor::pos(), QString::fromUtf8("Подождите: сценарий ещё обновляется"), m_view);
}

QList<int> ScnsPane::selectedRows() const
{
    QList<int> rows;
    // A view without a selection model yields no rows.
    if (!m_view->selectionModel())
        return rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    return rows;
}

void ScnsPane::deleteSelected()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // The operation lives to the end of the if, so the removal runs inside it.
    if (auto operation = m_editor->begin())
        m_editor->removeSlots(rows, QString::fromUtf8("Удалить"));
}

int ScnsPane::hiddenCount() const
{
    int count = 0;
    // Each hidden row adds 1 to the count.
    for (int row = 0; row < model()->rowCount(); ++row)
        count += m_view->isRowHidden(row);
    return count;
}

void ScnsPane::setHidden(int count, bool shown)
{
    // An empty text means no count is on display, which recountHidden relies on.
    if (m_hiddenLabel)
        m_hiddenLabel->setText(shown ? QString::fromUtf8("Скрыто: ") + QString::number(count) : QString());
}

void ScnsPane::hideSelected()
{
    const QList<int> rows = selectedRows();
    for (int row : rows)
        m_view->setRowHidden(row, true);
    if (!rows.isEmpty() && m_showHidden)
        m_showHidden->setChecked(true);
    setHidden(hiddenCount(), true);
    emit upcomingChanged();
}

void ScnsPane::recountHidden()
{
    // For example, with 3 hidden and one removed the label shows 2; when the last goes, the toggle
    // is unchecked and the label is cleared.
    if (!m_hiddenLabel || m_hiddenLabel->text().isEmpty())
        return;
    const int count = hiddenCount();
    if (count == 0 && m_showHidden)
        m_showHidden->setChecked(false);
    setHidden(count, count > 0);
}

void ScnsPane::showHidden()
{
    for (int row = 0; row < model()->rowCount(); ++row)
        m_view->setRowHidden(row, false);
    if (m_showHidden)
        m_showHidden->setChecked(false);
    setHidden(0, false);
    emit upcomingChanged();
}

void ScnsPane::clearScenario()
{
    // The operation is held through both the removal and the reset of the hidden state.
    auto operation = m_editor->begin();
    if (!operation)
        return;
    QList<int> rows;
    for (int row = 0; row < model()->rowCount(); ++row)
        rows.append(row);
    m_editor->removeSlots(rows, QString::fromUtf8("Очистить сценарий"));
    // Resets the hidden count and the toggle, since every row was in the removal.
    showHidden();
}

bool ScnsPane::newScenario()
{
    // The guard is asked only when an operation was granted, and a missing guard lets the changes
    // go.
    auto operation = m_editor->beginAfresh();
    if (!operation || (m_changesGuard && !m_changesGuard()))
        return false;
    startAfresh();
    return true;
}

bool ScnsPane::resetScenario()
{
    auto operation = m_editor->beginAfresh();
    if (!operation)
        return false;
    startAfresh();
    return true;
}

void ScnsPane::startAfresh()
{
    // With the file name cleared the title shows the prefix alone.
    m_editor->startAfresh();
    m_document->setFileName(QString());
    showHidden();
}

void ScnsPane::addContent(int kind, SlotDialogs::Flavour flavour)
{
    m_dialogs->addContent(kind, flavour);
}

void ScnsPane::editSelected()
{
    // Persistent indexes follow their slots if rows move while the dialogs are open.
    QList<QPersistentModelIndex> targets;
    const QList<int> rows = selectedRows();
    for (int row : rows)
        targets.append(model()->index(row, 0));
    m_dialogs->editSlots(targets);
}

void ScnsPane::renameSelected()
{
    // Only the first index selectedRows returns is renamed.
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        m_dialogs->renameSlot(selected.first());
}

void ScnsPane::moveSlots(const QList<int> &rows, int destination)
{
    if (auto operation = m_editor->begin())
        m_editor->moveSlots(rows, destination);
}

bool ScnsPane::dropRecords(const QMimeData *data, int row)
{
    // Records are read before the operation is taken, so true means the drag carried records;
    // whether they were inserted depends on begin.
    std::vector<std::unique_ptr<QStandardItem>> records = ScnsModelClass::records(data);
    if (records.empty())
        return false;
    if (auto operation = m_editor->begin())
        m_editor->insertSlots(row, std::move(records), QString::fromUtf8("Перетащить"));
    return true;
}

void ScnsPane::updateTitle()
{
    if (!m_dock)
        return;
    const QString path = m_document->fileName();
    // For example, with display name "урок" and unsaved changes the title reads "Сценарий: урок*".
    QString title = path.isEmpty() ? titlePrefix : titlePrefix + QLatin1Char(' ') + m_document->displayName();
    if (m_document->isModified())
        title += QLatin1Char('*');
    m_dock->setWindowTitle(title);
    // The whole path is one hover away.
    m_dock->setStatusTip(path);
}

void ScnsPane::updateStepButtons()
{
    // With no current slot the row is -1, and ScnsRules decides both buttons from it.
    const int current = m_view->currentIndex().row();
    m_next->setEnabled(ScnsRules::nextEnabled(current, model()->rowCount()));
    m_prev->setEnabled(ScnsRules::prevEnabled(current));
}

void ScnsPane::selectionChanged(const QItemSelection &selected)
{
    // Only a selection that gained rows updates the buttons.
    if (!selected.isEmpty())
        updateStepButtons();
}

std::optional<QString> ScnsPane::nextScnSlot()
{
    // The step moves the current slot, so the buttons are updated after it.
    const std::optional<QString> text = m_stepper.next();
    updateStepButtons();
    return text;
}

std::optional<QString> ScnsPane::prevScnSlot(QObject *source)
{
    // With no source, the stepper is told the previous button asked.
    const std::optional<QString> text = m_stepper.prev(source ? source : m_prev);
    updateStepButtons();
    return text;
}

void ScnsPane::present(const QModelIndex &slot, QObject *source)
{
    m_stepper.present(slot, source);
}

void ScnsPane::setPresenter(ScnsStepper::Presenter presenter)
{
    m_stepper.setPresenter(std::move(presenter));
}

int ScnsPane::upcomingSlot() const
{
    // Looks one step forward from the current row.
    return m_stepper.upcoming(m_view->currentIndex().row(), +1);
}

bool ScnsPane::playsScenario() const
{
    return m_playScenario->isChecked();
}

void ScnsPane::advance()
{
    nextScnSlot();
}

void ScnsPane::tellPassedOver(const QList<int> &rows)
{
    QStringList named;
    for (int row : rows) {
        // Any pass other than Missing gets the reason that the slot cannot be shown on this
        // computer.
        const QString why = m_stepper.pass(row) == ScnsStepper::Pass::Missing
                                ? QString::fromUtf8("файл не найден")
                                : QString::fromUtf8("его нельзя показать на этом компьютере");
        // Numbers are 1-based: row 2 named "Вступление" reads "3 «Вступление»: " and then the
        // reason; entries are joined with "; ".
        named << QString::fromUtf8("%1 «%2»: %3")
                     .arg(row + 1)
                     .arg(model()->index(row, 0).data(Qt::DisplayRole).toString(), why);
    }
    // The singular prefix is used for one row, the plural one for more.
    m_passedLabel->setText(
        (rows.size() == 1 ? QString::fromUtf8("Пропущен слот ") : QString::fromUtf8("Пропущены слоты ")) +
        named.join(QStringLiteral("; ")));
    m_passedLabel->show();
    m_passedShown.start();
}

void ScnsPane::replaceFile(const QPersistentModelIndex &slot)
{
    // Edits a list holding only this slot, through the same dialogs as editing the selection.
    m_dialogs->editSlots({slot});
}
