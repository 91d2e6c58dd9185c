#pragma once

#include <memory>
#include <optional>

#include <QModelIndex>
#include <QObject>

class CollectionBrowser;
class CollectionStore;
class LibraryPane;
class LibrarySearch;
class MorphAnalyzer;
class PaneController;
class PlayerPages;
class QScnsListViewClass;
class QMainWindow;
class QItemSelection;
class QSettings;
class QStandardItemModel;
class ScnsModelClass;
class ScnsPane;
struct AppContext;

// The window's single controller. It keeps the handler names the form, the shortcuts and the
// remote control use, and routes each to the subsystem that owns the behaviour. It is no window
// itself: the user sees the one loaded from the form, which also parents the program's dialogs.
class MainUi : public QObject
{
    Q_OBJECT
public:
    MainUi(AppContext &context, CollectionStore &store, const MorphAnalyzer *analyser, QSettings *settings,
           QMainWindow *MainWindow);
    ~MainUi() override;

    // Completes the window loaded from the form: views, models, pages, wiring, shortcuts.
    void setupUi(QMainWindow *MainWindow);
    void readSettings();

    // Panes, themes and help.
    void DefaultDocs();
    void themLD(bool light);
    void showhideMedia(bool visible);
    void showhidePlayer(bool visible);
    void showhideScens(bool visible);
    void about();
    void supportView();
    void showhidePlayerCtrl(bool visible);

    // Collections. load returns false when no collection was found (the user has been told).
    bool load(const QStringList &paths);
    void loadProduct(const QModelIndex &index);
    void loadProductByUIN(const QString &uin);
    void loadHTML(const QString &folder);
    void videoModelChange();
    void titleModelChange();

    // Sections.
    void chngmedia(int idx);
    void swichMedia();
    int getCurMediaIdx() const;

    // Search.
    QString lviewFilter();
    void clearbtnedit(const QString &text);
    void clkSeries(const QModelIndex &index);

    // Scenario: the list, its slots and stepping; the pane does the work.
    void deleteScnsItem();
    void clearScns();
    void newScns();
    void changeScns();
    void changeItmScns();
    void test(const QItemSelection &selected);
    void addContent(int kind);
    void addItem(const QString &path);
    QString getDurationMedia(const QString &path);
    std::optional<QString> nextScnSlot();
    std::optional<QString> prevScnSlot(QObject *source = nullptr);
    void plsbclk(bool checked);
    void plsbclk_2(bool checked);

    // The form's window, its library and player, for the parts that need their widgets.
    QMainWindow *mainWindow() const { return m_window; }
    LibraryPane *library() const { return m_library; }
    PlayerPages *player() const { return m_player; }
    PaneController *panes() const { return m_panes; }
    ScnsPane *scenario() const { return m_scenario; }
    CollectionBrowser *collections() const { return m_collections.get(); }
    QStandardItemModel *model(int section) const;

    bool themIsDark = true;
    qint64 timeIN = 0;
    qint64 timeOut = 0;
    QString scnFileName;

    QScnsListViewClass *ScnsView = nullptr;
    ScnsModelClass *ScnsModel = nullptr;

private:
    void setupScenario(QMainWindow *MainWindow);

    AppContext &m_context;
    CollectionStore &m_store;
    const MorphAnalyzer *m_analyser;
    QSettings *m_settings;
    QMainWindow *m_window;
    LibraryPane *m_library = nullptr;
    PlayerPages *m_player = nullptr;
    PaneController *m_panes = nullptr;
    ScnsPane *m_scenario = nullptr;
    std::unique_ptr<LibrarySearch> m_search;
    std::unique_ptr<CollectionBrowser> m_collections;
};
