#pragma once

#include <memory>
#include <optional>

#include <QModelIndex>
#include <QObject>

#include "common/formwidgets.h"
#include "player/scenariolink.h"

class ActionRegistry;
class ArmChooser;
class CollectionBrowser;
class QAbstractItemView;
class CollectionStore;
class LibraryPane;
class LibrarySearch;
class MorphAnalyzer;
class PaneController;
class PlayerController;
class QScnsListViewClass;
class QMainWindow;
class QItemSelection;
class QSettings;
class QStandardItemModel;
class ScenarioDocument;
class ScenarioRecovery;
class ScnsModelClass;
class ScnsFiles;
class ScnsPacking;
class ScnsPane;
struct AppContext;

// The window's single controller. It keeps the handler names the form, the shortcuts and the
// remote control use, and routes each to the subsystem that owns the behaviour. It is no window
// itself: the user sees the one loaded from the form, which also parents the program's dialogs.
class MainUi : public QObject, public ScenarioLink
{
    Q_OBJECT
public:
    MainUi(AppContext &context, CollectionStore &store, const MorphAnalyzer *analyser, QSettings *settings,
           QMainWindow *MainWindow);
    ~MainUi() override;

    // Completes the window loaded from the form: views, models, pages, wiring, shortcuts.
    void setupUi(QMainWindow *MainWindow, const FormWidgets &form);
    void readSettings();

    // Panes, themes and help.
    void DefaultDocs();
    void themLD(bool light);
    // The light style sheet is in force (the panes keep which one is).
    bool lightTheme() const;
    void showhideMedia(bool visible);
    void showhidePlayer(bool visible);
    void showhideScens(bool visible);
    void about();
    void supportView();

    // Collections. load returns false when no collection was found (the user has been told).
    bool load(const QStringList &paths);
    void loadProduct(const QModelIndex &index);
    void loadProductByUIN(const QString &uin);
    void videoModelChange();
    void titleModelChange();

    // Sections.
    void chngmedia(int idx);
    int getCurMediaIdx() const;

    // Search.
    QString lviewFilter();
    void clearbtnedit(const QString &text);
    void clkSeries(const QModelIndex &index);
    // Shows the collections of the series at index alone (double-click or Enter on a series).
    void openSeries(const QModelIndex &index);

    // Scenario: the list, its slots and stepping; the pane does the work.
    void deleteScnsItem();
    void clearScns();
    void newScns();
    void changeItmScns();
    void test(const QItemSelection &selected);
    void addContent(int kind);
    void addItem(const QString &path);
    std::optional<QString> nextScnSlot();
    std::optional<QString> prevScnSlot(QObject *source = nullptr);

    // Scenario files; ScnsFiles does the work.
    bool saveScn();
    std::optional<QString> saveAsScn(const std::optional<QString> &name = std::nullopt);
    bool openScn(const std::optional<QString> &name = std::nullopt);
    void openWithFile(const QString &path);
    void collectScn();
    // At start: offers the scenario a run that is gone left unsaved.
    void offerRecovery();

    // Ending the program. closeApp asks about unsaved changes first (the quit action, the
    // window's close); exitApp never asks (the remote control: nobody may be there to answer),
    // and the recovery copy keeps the changes. quitRequested asks the event loop to end.
    void closeApp();
    void exitApp();
    // Whether the window may close: unsaved changes are settled.
    bool mayClose();

    // The form's window, its library and player, for the parts that need their widgets.
    QMainWindow *mainWindow() const { return m_window; }
    // The form's objects, for the window's own parts (the keys, the remote control).
    const FormWidgets &form() const { return m_form; }
    // The window's commands by name.
    ActionRegistry *actions() const { return m_actions; }
    LibraryPane *library() const { return m_library; }
    PlayerController *player() const { return m_player; }
    PaneController *panes() const { return m_panes; }
    ScnsPane *scenario() const { return m_scenario; }
    ScenarioDocument *document() const;
    ScenarioRecovery *recovery() const { return m_recovery; }
    QString scnFileName() const;
    CollectionBrowser *collections() const { return m_collections.get(); }
    QStandardItemModel *model(int section) const;

    // Player: presenting an item and the transport commands of the remote control. The behaviour
    // lives in PlayerController and the classes it owns.
    // Presents the item at index of view, or view's current item when index is invalid. goesOn: a
    // slot of the scenario presented from its list, which the scenario moves on from at its out
    // point when it plays by itself.
    void playItem(const QModelIndex &index, QAbstractItemView *view, bool goesOn = false);
    // What the scenario pane's stepping presents: a slot from the list itself (source is the
    // list) or one a button stepped back to.
    void presentSlot(const QModelIndex &slot, QObject *source);
    void viewTitle(const QModelIndex &index);
    void viewHTML(const QModelIndex &index);
    QString play();
    QString stop();
    void mutevolume();
    void showhidePlayerCtrl(bool visible);
    qint64 timeIN() const;
    qint64 timeOut() const;
    bool isScnsPl() const;

    // What the player asks of the scenario.
    bool playsScenario() const override;
    void advance() override;
    void replaceFile(const QPersistentModelIndex &slot) override;

signals:
    void quitRequested();

private:
    // Asks the event loop to end, once packing under way is over.
    void quitWhenIdle();
    void setupScenario(QMainWindow *MainWindow);
    void setupPlayer(QMainWindow *MainWindow);

    AppContext &m_context;
    CollectionStore &m_store;
    const MorphAnalyzer *m_analyser;
    QSettings *m_settings;
    QMainWindow *m_window;
    ActionRegistry *m_actions = nullptr;
    LibraryPane *m_library = nullptr;
    PlayerController *m_player = nullptr;
    PaneController *m_panes = nullptr;
    ScnsPane *m_scenario = nullptr;
    ScnsFiles *m_files = nullptr;
    ScnsPacking *m_packing = nullptr;
    ScenarioRecovery *m_recovery = nullptr;
    ArmChooser *m_arming = nullptr;
    std::unique_ptr<LibrarySearch> m_search;
    std::unique_ptr<CollectionBrowser> m_collections;
    FormWidgets m_form;
    QMetaObject::Connection m_quitAfterPacking;
};
