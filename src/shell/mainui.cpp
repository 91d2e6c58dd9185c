/*
 * Builds the main window's parts on the loaded form and passes the window's commands between them.
 * The parts are the library pane with its search and collection browser, the scenario pane with
 * its files, packing and recovery copy, and the player with the chooser of what it arms. setupUi
 * must run before any other method, since it creates the panes the rest rely on. It builds the
 * scenario before the player, because the player's arming and presenting refer to the scenario
 * pane. Most methods pass straight through to a pane. playItem decides which views present in the
 * player and marks the scenario's playing slot, and quitWhenIdle holds the program's end until
 * packing has finished.
 */
#include "shell/mainui.h"

#include <algorithm>
#include <iterator>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>

#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "common/screenprovider.h"
#include "library/collectionbrowser.h"
#include "library/librarypane.h"
#include "library/librarysearch.h"
#include "player/playercontroller.h"
#include "player/playerscreens.h"
#include "player/transport.h"
#include "quiz/quizpage.h"
#include "scenario/disk/recoverynotice.h"
#include "scenario/disk/scenariorecovery.h"
#include "scenario/disk/scnsfiles.h"
#include "scenario/disk/scnspacking.h"
#include "scenario/disk/slotrecordcache.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "shell/aboutwindow.h"
#include "shell/armchooser.h"
#include "shell/closeguard.h"
#include "shell/panecontroller.h"
#include "shell/presenterkeys.h"
#include "store/collectionstore.h"
#include "store/itemroles.h"
#include "store/settingskeys.h"

namespace {

// These are the library sections whose items the player presents: double-click and Enter on them
// go to playItem, and playItem accepts only these views besides the scenario list.
const int playedSections[] = {Section::Video, Section::Audio, Section::Images, Section::Films,
                              Section::Questions};

} // namespace

// The constructor only stores references; nothing is built until setupUi runs.
MainUi::MainUi(AppContext &context, CollectionStore &store, const MorphAnalyzer *analyser,
               QSettings *settings, QMainWindow *MainWindow)
    : m_context(context)
    , m_store(store)
    , m_analyser(analyser)
    , m_settings(settings)
    , m_window(MainWindow)
{
}

MainUi::~MainUi() = default;

// This is valid only after setupUi has created the library pane.
QStandardItemModel *MainUi::model(int section) const
{
    return m_library->model(section);
}

void MainUi::setupUi(QMainWindow *MainWindow, const FormWidgets &form)
{
    // The window given here replaces the one passed to the constructor.
    m_window = MainWindow;
    m_form = form;
    const WindowForm &window = form.window;
    MainWindow->setWindowTitle(QString::fromUtf8("Ловента. (версия ") + m_context.ProdVer + QLatin1Char(')'));
    MainWindow->setMinimumSize(1024, 768);
    MainWindow->setWindowIcon(QIcon(resource_path(QStringLiteral("loventa.ico"))));

    // Every pane puts its commands here; the form's menus, tool bar and buttons show them. The tool
    // bar draws the glyphs at the size of the form's.
    m_actions = new ActionRegistry(MainWindow, this);
    // The icon font is copied, so setting the size here leaves the shared font unchanged.
    QFont glyphs = m_context.fonts.iconFont;
    glyphs.setPointSize(18);
    m_actions->setGlyphFont(glyphs);

    window.helpDock->setVisible(false);
    for (QAction *action : window.unusedActions)
        action->setVisible(false);
    window.unusedButton->hide();
    window.unusedLabel->hide();
    form.player.times[0]->setVisible(false);
    form.library.collectionMenu->setEnabled(false);
    form.library.collectionTitle->setText(QString());
    for (QSlider *slider : form.player.sliders) {
        // A range of 0 to 0 gives the sliders no room to move until a length is set; mouse
        // tracking delivers mouse moves without a pressed button.
        slider->setRange(0, 0);
        slider->setMouseTracking(true);
    }
    for (QHBoxLayout *layout : window.rightRows)
        layout->setAlignment(Qt::AlignRight);

    // The library pane comes first, because the search, the collection browser and the section
    // buttons below all use it.
    m_library = new LibraryPane(m_context.fonts, form.library, this);
    m_panes =
        new PaneController(MainWindow, form.window, *m_actions, m_context.application_path, m_settings, this);
    m_search = std::make_unique<LibrarySearch>(m_analyser, m_library, form.library.searchEdit);
    m_collections = std::make_unique<CollectionBrowser>(m_context, m_store, m_library, form.library,
                                                        MainWindow, m_settings, [this] { lviewFilter(); });
    // These handlers show the Video and Titles buttons once the browser adds items to those
    // sections.
    m_collections->videoAdded = [this] { videoModelChange(); };
    m_collections->titleAdded = [this] { titleModelChange(); };
    // Sections numbered below Collections start hidden; Video and Titles are shown again by the
    // handlers above and by their models' layout changes.
    for (int section = 0; section < Section::Count; ++section)
        m_library->button(section)->setHidden(section < Section::Collections);

    // The scenario is built before the player, because the player's arm chooser and presenter hook
    // use the scenario pane.
    setupScenario(MainWindow);
    setupPlayer(MainWindow);
    // The start has no second screen to offer, and no question to answer.
    const bool secondScreen = m_context.screens && m_context.screens->hasSecondScreen();
    m_actions->action(QStringLiteral("player.secondScreen"))->setVisible(secondScreen);
    for (const char *toggle : {"quiz.showAnswers", "quiz.check"})
        m_actions->action(QLatin1String(toggle))->setVisible(false);
    // The presenter's keys are seen before any widget or shortcut of the window gets them.
    qApp->installEventFilter(new PresenterKeys(*this, this));

    ActionSpec quit;
    quit.name = QStringLiteral("app.quit");
    quit.text = QString::fromUtf8("Выход");
    quit.toolTip = QString::fromUtf8("Закрыть программу");
    quit.shortcut = QKeySequence(QStringLiteral("Ctrl+Q"));
    // Quitting through the action asks the same question as closing the window, then waits for any
    // packing before the loop ends.
    connect(m_actions->add(quit, window.close), &QAction::triggered, this, [this] { closeApp(); });
    // With no collection open there is nothing to tell about.
    ActionSpec info;
    info.name = QStringLiteral("collection.info");
    info.text = QString::fromUtf8("О пособии…");
    info.glyph = QString(QChar(0xF2FD));
    info.toolTip = QString::fromUtf8("О пособии");
    info.shortcut = QKeySequence(QStringLiteral("Ctrl+I"));
    QAction *aboutCollection = m_actions->add(info, form.library.info);
    aboutCollection->setEnabled(false);
    m_actions->bind(form.library.infoButton, info.name);
    connect(aboutCollection, &QAction::triggered, this, [this] { about(); });

    connect(m_panes, &PaneController::playerControlsRequested, this, &MainUi::showhidePlayerCtrl);

    // Return, the search button and emptying the field all run the search; typing alone does not.
    connect(form.library.searchEdit, &QLineEdit::returnPressed, this, [this] { lviewFilter(); });
    connect(form.library.searchEdit, &QLineEdit::textEdited, this, &MainUi::clearbtnedit);
    connect(form.library.searchButton, &QToolButton::clicked, this, [this] { lviewFilter(); });
    connect(m_library->view(Section::Collections), &QListView::doubleClicked, this, &MainUi::loadProduct);
    QListView *series = m_library->view(Section::Series);
    connect(series, &QListView::clicked, this, &MainUi::clkSeries);
    connect(series, &QListView::doubleClicked, this, &MainUi::openSeries);
    // Enter goes on from a series as a double-click does; a single click only chooses.
    for (const char *key : {"Return", "Enter"}) {
        auto *enter = new QShortcut(QKeySequence(QString::fromLatin1(key)), series);
        // With widget context, Enter acts only while the series list has focus, and Enter
        // elsewhere is left alone.
        enter->setContext(Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, [this, series] { openSeries(series->currentIndex()); });
    }
    // A layout change in the Video or Titles model shows that section's button.
    connect(m_library->model(Section::Video), &QStandardItemModel::layoutChanged, this,
            &MainUi::videoModelChange);
    connect(m_library->model(Section::Titles), &QStandardItemModel::layoutChanged, this,
            &MainUi::titleModelChange);
}

void MainUi::readSettings()
{
    // These are the defaults when nothing was saved: the dark theme and all three panes shown.
    themLD(m_settings->value(SettingsKey::theam, false).toBool());
    showhideMedia(m_settings->value(SettingsKey::showhideMedia, true).toBool());
    showhidePlayer(m_settings->value(SettingsKey::showhidePlayer, true).toBool());
    showhideScens(m_settings->value(SettingsKey::showhideScens, true).toBool());
}

void MainUi::DefaultDocs()
{
    m_panes->DefaultDocs();
}

void MainUi::themLD(bool light)
{
    m_panes->themLD(light);
}

bool MainUi::lightTheme() const
{
    return m_panes->lightTheme();
}

void MainUi::showhideMedia(bool visible)
{
    m_panes->showhideMedia(visible);
}

void MainUi::showhidePlayer(bool visible)
{
    m_panes->showhidePlayer(visible);
}

void MainUi::showhideScens(bool visible)
{
    m_panes->showhideScens(visible);
}

void MainUi::about()
{
    // The collection open in the library, whichever collection an item was last read from.
    const StoreResult<ProductRow> product = m_store.db(m_collections->openCollection()).product();
    // The dialog is a stack object parented to the main window, so it lives only while it runs.
    AboutWindow window(product.value.Info, m_window);
    MessageSeam::exec(&window);
}

void MainUi::supportView()
{
    m_panes->supportView();
}

bool MainUi::load(const QStringList &paths)
{
    // Returns false when start-up should end; LoventaApp then returns 0 without the recovery offer
    // or the remote control.
    return m_collections->load(paths);
}

void MainUi::loadProduct(const QModelIndex &index)
{
    m_collections->loadProduct(index);
}

void MainUi::loadProductByUIN(const QString &uin)
{
    m_collections->loadProductByUIN(uin);
}

void MainUi::videoModelChange()
{
    // Once shown, a section button stays shown, because nothing here hides it again.
    m_library->button(Section::Video)->setVisible(true);
}

void MainUi::titleModelChange()
{
    m_library->button(Section::Titles)->setVisible(true);
}

void MainUi::chngmedia(int idx)
{
    m_library->chngmedia(idx);
}

int MainUi::getCurMediaIdx() const
{
    return m_library->getCurMediaIdx();
}

QString MainUi::lviewFilter()
{
    // The browser is told a search ran before the filter runs; the result is whatever
    // LibrarySearch::lviewFilter returns.
    m_collections->searchRan();
    return m_search->lviewFilter();
}

void MainUi::clearbtnedit(const QString &text)
{
    // This runs on every edit, but only an emptied field re-runs the search; other typing waits
    // for Return or the button.
    if (text.isEmpty())
        lviewFilter();
}

void MainUi::clkSeries(const QModelIndex &)
{
    // A click only re-runs the filter, and the clicked index is not passed on.
    lviewFilter();
}

void MainUi::openSeries(const QModelIndex &index)
{
    // An invalid index, as Enter on a series list with no current item gives, is ignored.
    if (!index.isValid())
        return;
    m_search->chooseSeries(index);
    lviewFilter();
    m_library->chngmedia(Section::Collections);
}

void MainUi::setupScenario(QMainWindow *MainWindow)
{
    // ScnsPane comes first, because files, packing, the record cache and recovery all take it or
    // its model.
    m_scenario =
        new ScnsPane(m_context, MainWindow, m_form.scenario, m_form.window.scenarioDock, *m_actions, this);
    m_files = new ScnsFiles(m_context, m_store, m_settings, MainWindow, m_form.scenario, m_scenario,
                            *m_actions, this);
    m_packing = new ScnsPacking(MainWindow, *m_actions, m_form.scenario.pack, m_scenario, m_files, this);
    auto *records = new SlotRecordCache(m_scenario->model(), this);
    // Recovery reads the slot records through this callback instead of holding the cache itself.
    m_recovery = new ScenarioRecovery(
        m_scenario->document(), [records] { return records->recoveryRecords(); },
        ScenarioRecovery::defaultFolder(), this);
    // Under the scenario's list, beside the line of skipped slots: the teacher's screen only.
    m_form.scenario.grid->addWidget(new RecoveryNotice(m_recovery), 6, 0, 1, 1);
    // Any close of the main window, by its title bar or otherwise, first asks mayClose.
    new CloseGuard(
        MainWindow, [this] { return mayClose(); }, this);

    auto *remove = new QShortcut(QKeySequence(QStringLiteral("Delete")), m_scenario->view());
    // With window context, Delete works while focus is anywhere in the main window, not only in
    // the scenario list.
    remove->setContext(Qt::WindowShortcut);
    connect(remove, &QShortcut::activated, this, &MainUi::deleteScnsItem);
    // Every item change, a programmatic one included, refreshes the step buttons.
    connect(m_scenario->model(), &QStandardItemModel::itemChanged, this, &MainUi::changeItmScns);
    connect(m_scenario->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainUi::test);
    connect(m_scenario->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { m_scenario->present(index, m_scenario->view()); });
}

void MainUi::deleteScnsItem()
{
    m_scenario->deleteSelected();
}

void MainUi::clearScns()
{
    m_scenario->clearScenario();
}

void MainUi::newScns()
{
    m_scenario->newScenario();
}

void MainUi::changeItmScns()
{
    // The modified mark follows the scenario's history, not the model: a length filled in is no
    // change of the teacher's.
    m_scenario->updateStepButtons();
}

void MainUi::test(const QItemSelection &selected)
{
    m_scenario->selectionChanged(selected);
}

void MainUi::addContent(int kind)
{
    m_scenario->addContent(kind, SlotDialogs::Flavour::Window);
}

void MainUi::addItem(const QString &path)
{
    // A single path goes through the same dialogs as an add of several files.
    m_scenario->dialogs()->addFiles({path});
}

bool MainUi::saveScn()
{
    return m_files->saveScn();
}

std::optional<QString> MainUi::saveAsScn(const std::optional<QString> &name)
{
    return m_files->saveAsScn(name);
}

bool MainUi::openScn(const std::optional<QString> &name)
{
    return m_files->openScn(name);
}

void MainUi::openWithFile(const QString &path)
{
    openScn(path);
}

void MainUi::collectScn()
{
    m_packing->collectScn();
}

void MainUi::offerRecovery()
{
    // Recovery decides whether to offer a copy; the restoring itself is done by ScnsFiles.
    m_recovery->offer(m_window, [this](const QString &fileName, const ScnsValue::List &records) {
        return m_files->restore(fileName, records);
    });
}

ScenarioDocument *MainUi::document() const
{
    return m_scenario->document();
}

QString MainUi::scnFileName() const
{
    return document()->fileName();
}

bool MainUi::mayClose()
{
    // A refusal to discard unsaved changes keeps the window open. Only after agreement is the
    // recovery copy dropped, so a cancelled close leaves the copy in place.
    if (!m_files->mayDiscardChanges())
        return false;
    m_recovery->discard();
    return true;
}

void MainUi::closeApp()
{
    if (mayClose())
        quitWhenIdle();
}

// Unlike closeApp, this asks nothing about unsaved changes.
void MainUi::exitApp()
{
    // Nobody may be at the screen to answer packing's last box.
    if (m_packing->busy())
        m_packing->windUp();
    quitWhenIdle();
}

void MainUi::quitWhenIdle()
{
    // Packing's copies run while the loop goes on; ending the loop under them would leave the
    // package half made, so the end waits for the box that says how packing went.
    if (!m_packing->busy()) {
        emit quitRequested();
        return;
    }
    // A second quit while packing runs makes no second connection, which would emit quitRequested
    // twice.
    if (m_quitAfterPacking)
        return;
    m_quitAfterPacking = connect(m_packing, &ScnsPacking::finished, this, [this] {
        // The handler disconnects itself and clears the handle, so a later packing run does not
        // quit the program and a later quit can connect again.
        disconnect(m_quitAfterPacking);
        m_quitAfterPacking = {};
        emit quitRequested();
    });
}

std::optional<QString> MainUi::nextScnSlot()
{
    return m_scenario->nextScnSlot();
}

std::optional<QString> MainUi::prevScnSlot(QObject *source)
{
    return m_scenario->prevScnSlot(source);
}

void MainUi::setupPlayer(QMainWindow *MainWindow)
{
    m_player = new PlayerController(m_context, m_store, MainWindow, m_form.player, m_form.window.playerDock,
                                    this, *m_actions, this);
    for (int section : playedSections) {
        QListView *view = m_library->view(section);
        connect(view, &QListView::doubleClicked, this,
                [this, view](const QModelIndex &index) { playItem(index, view); });
        // Enter presents the item as a double-click does.
        for (const char *key : {"Return", "Enter"}) {
            auto *enter = new QShortcut(QKeySequence(QString::fromLatin1(key)), view);
            enter->setContext(Qt::WidgetShortcut);
            connect(enter, &QShortcut::activated, this, [this, view] {
                // Enter with no current item presents nothing.
                if (view->currentIndex().isValid())
                    playItem(view->currentIndex(), view);
            });
        }
    }
    // The chooser is made after the player and scenario pane it watches, and after the library
    // views and their selection models exist.
    m_arming = new ArmChooser(m_scenario, m_library, m_player, this);
    // The scenario list presents its slots, by double-click and by stepping, through playItem.
    m_scenario->setPresenter([this](const QModelIndex &slot, QObject *source) { presentSlot(slot, source); });
    // Titles and HTML materials do not go through playItem; their handlers clear the scenario's
    // playing slot themselves.
    connect(m_library->view(Section::Titles), &QListView::doubleClicked, this, &MainUi::viewTitle);
    connect(m_library->view(Section::Html), &QListView::doubleClicked, this, &MainUi::viewHTML);
}

void MainUi::playItem(const QModelIndex &index, QAbstractItemView *view, bool goesOn)
{
    // The lists that present their items in the player; titles, HTML materials, collections and
    // series have handlers of their own, and any other view presents nothing.
    const bool presents = view == m_scenario->view() ||
                          std::any_of(std::begin(playedSections), std::end(playedSections),
                                      [this, view](int section) { return m_library->view(section) == view; });
    if (!view || !presents)
        return;
    // With an invalid index, the view's current item is presented.
    const QModelIndex item = index.isValid() ? index : view->currentIndex();
    // An index from a model other than the view's is dropped, so the player gets an invalid index
    // rather than an item from the wrong list.
    const QModelIndex shown = item.model() == view->model() ? item : QModelIndex();
    // Only an item of the scenario list is marked as the playing slot. A library item clears the
    // mark, which ArmChooser reads as the lesson having stopped.
    m_scenario->view()->setPlayingSlot(view == m_scenario->view() ? shown : QModelIndex());
    m_player->playItem(shown, goesOn);
}

void MainUi::presentSlot(const QModelIndex &slot, QObject *source)
{
    // A slot presented from the list itself goes on by itself at its out point; one a button
    // stepped back to waits for the teacher.
    playItem(slot, m_scenario->view(), source == m_scenario->view());
}

void MainUi::viewTitle(const QModelIndex &index)
{
    // A title replaces whatever slot was on the stage, so the scenario's playing mark is cleared
    // first.
    m_scenario->view()->setPlayingSlot(QModelIndex());
    m_player->viewTitle(index);
}

void MainUi::viewHTML(const QModelIndex &index)
{
    m_scenario->view()->setPlayingSlot(QModelIndex());
    m_player->viewHTML(index);
}

QString MainUi::play()
{
    return m_player->transport()->play();
}

QString MainUi::stop()
{
    return m_player->transport()->stop();
}

void MainUi::mutevolume()
{
    m_player->transport()->mutevolume();
}

void MainUi::showhidePlayerCtrl(bool visible)
{
    m_player->screens()->showhidePlayerCtrl(visible);
}

qint64 MainUi::timeIN() const
{
    return m_player->transport()->timeIN();
}

qint64 MainUi::timeOut() const
{
    return m_player->transport()->timeOut();
}

bool MainUi::isScnsPl() const
{
    return m_player->transport()->isScnsPl();
}

bool MainUi::playsScenario() const
{
    return m_scenario->playsScenario();
}

void MainUi::advance()
{
    m_scenario->advance();
}

void MainUi::replaceFile(const QPersistentModelIndex &slot)
{
    m_scenario->replaceFile(slot);
}
