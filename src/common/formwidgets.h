#pragma once

#include <vector>

#include <QStringList>

class QAbstractButton;
class QAction;
class QDockWidget;
class QGraphicsView;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QSlider;
class QStackedWidget;
class QToolButton;
class QWidget;
struct QMetaObject;

// The window loaded from the form knows its parts only by object name. Every name the program
// uses is resolved here, once, into one small struct per pane; each pane is handed its own.
// The structs hold nothing but pointers to the form's objects: the table in formwidgets.cpp
// fills every one of them, and the form's contract test counts that it does.

// The window itself: the panes' docks, the menus and what start-up hides.
struct WindowForm
{
    QDockWidget *mediaDock = nullptr;
    QDockWidget *playerDock = nullptr;
    QDockWidget *scenarioDock = nullptr;
    QDockWidget *helpDock = nullptr;
    QAction *theme[2] = {};                  // the light-theme toggles of the menu and the tool bar
    QAction *defaultDocs = nullptr;          // the panes back where they were
    QAction *showMedia = nullptr;            // the library pane's toggle
    QAction *showScenario = nullptr;         // the scenario pane's toggle
    QAction *showPlayer = nullptr;           // the player pane's toggle
    QAction *support = nullptr;              // a mail to the support address
    QAction *close = nullptr;                // the program's end
    QAction *unusedActions[2] = {};          // hidden at start
    QAbstractButton *unusedButton = nullptr; // hidden at start
    QLabel *unusedLabel = nullptr;           // hidden at start
    QHBoxLayout *rightRows[2] = {};          // rows whose buttons keep to the right
};

struct LibraryForm
{
    QStackedWidget *stack = nullptr;
    QLabel *collectionTitle = nullptr;
    QLabel *sectionName = nullptr;
    QLabel *itemCount = nullptr;
    QWidget *searchBox = nullptr;
    QLineEdit *searchEdit = nullptr;
    QToolButton *searchButton = nullptr;
    // The open collection's menu, its item about the collection and the tool bar's button for it.
    QMenu *collectionMenu = nullptr;
    QAction *info = nullptr;
    QAction *infoButton = nullptr;
    // In the order of the library's sections.
    QAbstractButton *sections[9] = {};
};

// The player pane; the second of each pair is on the control panel over the picture.
struct PlayerForm
{
    QStackedWidget *stack = nullptr;
    QGraphicsView *videoView = nullptr;
    QWidget *controls = nullptr;
    QWidget *controls2 = nullptr;
    QAbstractButton *controlsToggle = nullptr;
    QLabel *title = nullptr;
    QLabel *times[3] = {};
    QAbstractButton *play[2] = {};
    QAbstractButton *stop[2] = {};
    QAbstractButton *mute[2] = {};
    QSlider *sliders[2] = {};
    QAbstractButton *fullScreen[2] = {};
    QAbstractButton *secondScreen[2] = {};
    QAbstractButton *showQuiz[2] = {};
    QAbstractButton *checkQuiz[2] = {};
};

struct ScenarioForm
{
    QGridLayout *grid = nullptr;
    QLabel *hiddenLabel = nullptr;
    QAbstractButton *showHidden = nullptr;
    QAbstractButton *hide = nullptr;
    QAbstractButton *remove = nullptr;
    QAbstractButton *clear = nullptr;
    QAbstractButton *reload = nullptr;
    // The first of each pair is the scenario pane's; the second lies on the player's control
    // panel, so that the teacher steps through the lesson from the picture.
    QAbstractButton *next[2] = {};
    QAbstractButton *prev[2] = {};
    QAbstractButton *playScenario[2] = {};
    // Each command is in the menu and on the tool bar.
    QAction *open[2] = {};
    QAction *save[2] = {};
    QAction *saveAs[2] = {};
    QAction *newScenario[2] = {};
    QAction *pack = nullptr;
    QAction *clearAll = nullptr;
    // By kind, from the video fragment to the question.
    QAction *add[5] = {};
    QAction *addTwin[5] = {};
};

struct FormWidgets
{
    WindowForm window;
    LibraryForm library;
    PlayerForm player;
    ScenarioForm scenario;

    // Finds every object of the table under root. missing gets each name not found as an object
    // of its class ("name (QClass)"), in the table's order, and one diagnostic line names them;
    // their pointers stay null.
    static FormWidgets resolve(const QObject *root, QStringList *missing);
};

// One row of the table: an object name, the class the program uses it as, and whether it must be
// checkable (buttons and actions only).
struct FormEntry
{
    enum Pane { Window, Library, Player, Scenario };
    enum Checkable { NotAButton = -1, No = 0, Yes = 1 };
    const char *name;
    const QMetaObject *type;
    Pane pane;
    Checkable checkable;
    void (*put)(FormWidgets &form, QObject *object);
};

const std::vector<FormEntry> &formTable();
