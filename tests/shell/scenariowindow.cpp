/*
 * Builds a test fixture around the real main window. start() makes a temporary folder with linked
 * data files, one collection database and six generated media files, points the user data folder
 * into it, launches the app and waits for the collection to load. reset() installs answerers that
 * record every box and file request in the public lists and answer them by default; with the app
 * running, it also empties the scenario pane. start() calls reset() before the app exists and
 * again after, so the app starts up with the answerers in place. Most accessors reach through
 * m_app and need a successful start() first.
 */
#include "scenariowindow.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QUndoStack>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/slotbuilder.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "windowfixture.h"

ScenarioWindow::ScenarioWindow() = default;

ScenarioWindow::~ScenarioWindow()
{
    // The app is destroyed while the answerers are still set, so any box it might raise while
    // closing meets one; only then are the seams emptied.
    m_app.reset();
    MessageSeam::setAnswerer({});
    MessageSeam::setDialogAnswerer({});
    MessageSeam::setFileAnswerer({});
}

bool ScenarioWindow::start()
{
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    // The name and domain set just above must come first, because the default QSettings() finds
    // its store from them; clearing and syncing then makes the app start from defaults.
    QSettings().clear();
    QSettings().sync();
    if (!linkDataFiles(m_dir.path()) || !QDir(m_dir.path()).mkdir(QStringLiteral("dbs")))
        return false;
    if (!writeCollection(m_dir.filePath(QStringLiteral("dbs/one.db")), natureCollection()).isEmpty())
        return false;
    QDir(m_dir.path()).mkdir(QStringLiteral("media"));
    // Each pair is a file under media/ and the length in seconds given to makeMedia, e.g.
    // clip.WEBM of 2.5 seconds; the names are used as written.
    const std::pair<const char *, double> media[] = {{"one.mp4", 2.5},   {"two.mp4", 3.5}, {"three.mp4", 1.5},
                                                     {"clip.WEBM", 2.5}, {"a.ts", 5.5},    {"song.mp3", 2.5}};
    for (const auto &made : media) {
        // An empty string means the file was made; any text is the error, which is logged before
        // start() gives up on a half-built folder.
        const QString error = makeMedia(file(QString::fromLatin1(made.first)), made.second);
        if (!error.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return false;
        }
    }
    // Recovery copies and the trash live with the fixture.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    // m_app is still null here, so reset() only clears the lists and installs the answerers, which
    // the starting app then meets.
    reset();
    m_app = std::make_unique<LoventaApp>(nullptr, m_dir.path());
    // start() reports a failure as an engaged optional; waitUntilLoaded then waits until the
    // collection pane has opened the database written above.
    if (m_app->start({}) != std::nullopt || !waitUntilLoaded(ui()->collections()))
        return false;
    // A loaded machine may take the back-end past the window's few seconds; the tests want lengths.
    pane()->editor()->probe()->setTimeout(120000);
    // The second reset(), now with m_app set, also empties the scenario, turns the toggles off and
    // gives the list focus.
    reset();
    return true;
}

void ScenarioWindow::reset()
{
    messages.clear();
    fileRequests.clear();
    chosenFiles.clear();
    MessageSeam::setAnswerer([this](const MessageRequest &request) {
        messages << request;
        return QMessageBox::Ok;
    });
    MessageSeam::setDialogAnswerer([](QDialog *) { return int(QDialog::Rejected); });
    // The lambda reads chosenFiles when a request arrives, so a test sets chosenFiles before it
    // triggers the command that asks.
    MessageSeam::setFileAnswerer([this](const FileRequest &request) {
        fileRequests << request;
        return chosenFiles;
    });
    if (!m_app)
        return;
    pane()->resetScenario();
    pane()->setPresenter({});
    for (const char *name : {"tbPlayScns", "tbPlayScns_2"})
        child<QAbstractButton>(name)->setChecked(false);
    // Shortcuts of the window answer only while it is the active one; a menu may have taken that.
    QApplication::setActiveWindow(window());
    view()->setFocus();
}

MainUi *ScenarioWindow::ui() const
{
    return m_app->ui();
}

QMainWindow *ScenarioWindow::window() const
{
    return m_app->mainWindow();
}

ScnsPane *ScenarioWindow::pane() const
{
    return ui()->scenario();
}

bool ScenarioWindow::settled() const
{
    // Both must hold: busy() covers a change under way, and lengthsPending() counts slots whose
    // duration is still being read.
    return !pane()->busy() && pane()->editor()->lengthsPending() == 0;
}

QScnsListViewClass *ScenarioWindow::view() const
{
    return ui()->scenario()->view();
}

ScnsModelClass *ScenarioWindow::model() const
{
    return ui()->scenario()->model();
}

QString ScenarioWindow::dataHome() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString ScenarioWindow::file(const QString &name) const
{
    return m_dir.filePath(QStringLiteral("media/") + name);
}

void ScenarioWindow::fill(const QStringList &names)
{
    // The trailing underscore keeps the name clear of Qt's slots keyword macro.
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    for (const QString &name : names)
        slots_.push_back(SlotBuilder::titleSlot(name, name));
    {
        // The operation lives in its own block, so it has ended before the history is cleared and
        // the document is marked saved.
        auto operation = pane()->editor()->begin();
        pane()->editor()->insertSlots(model()->rowCount(), std::move(slots_), QStringLiteral("fill"));
    }
    pane()->editor()->history()->clear();
    pane()->document()->setFileName(m_dir.filePath(QString::fromUtf8("урок.scns")));
    pane()->document()->markSaved();
    // Lays the rows out now, so visualRect in upperHalf and lowerHalf sees the new cards without
    // waiting for the event loop.
    view()->doItemsLayout();
}

void ScenarioWindow::append(const QString &name)
{
    std::vector<std::unique_ptr<QStandardItem>> added;
    added.push_back(SlotBuilder::titleSlot(name, name));
    auto operation = pane()->editor()->begin();
    // When begin() yields an empty operation, nothing is inserted and no history step is made.
    if (operation)
        pane()->editor()->insertSlots(model()->rowCount(), std::move(added), QStringLiteral("add"));
}

QStringList ScenarioWindow::names() const
{
    QStringList names;
    for (int row = 0; row < model()->rowCount(); ++row)
        names << model()->item(row)->text();
    return names;
}

QString ScenarioWindow::title() const
{
    return child<QDockWidget>("scenseDockWidget")->windowTitle();
}

QString ScenarioWindow::hiddenLabel() const
{
    return child<QLabel>("labelHidenScns")->text();
}

void ScenarioWindow::select(const QList<int> &rows)
{
    // Earlier selections are cleared first; NoUpdate makes the first row current without changing
    // the selection built here.
    view()->selectionModel()->clearSelection();
    for (int row : rows) {
        const QModelIndex index = model()->index(row, 0);
        view()->selectionModel()->select(index, QItemSelectionModel::Select);
        if (row == rows.first())
            view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

QPoint ScenarioWindow::upperHalf(int row) const
{
    const QRect card = view()->visualRect(model()->index(row, 0));
    // A quarter of the height below the top: a 100-pixel card at top 200 gives y 225, well clear
    // of the middle line between the halves.
    return QPoint(card.center().x(), card.top() + card.height() / 4);
}

QPoint ScenarioWindow::lowerHalf(int row) const
{
    const QRect card = view()->visualRect(model()->index(row, 0));
    // QRect::bottom() is top + height − 1, so the same card gives 299 − 25 = 274.
    return QPoint(card.center().x(), card.bottom() - card.height() / 4);
}

bool ScenarioWindow::drop(const QPoint &pos, QMimeData *data)
{
    QWidget *viewport = view()->viewport();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Enter, move and drop follow a real drag in order; a view that refuses the enter would never
    // see the drop, so the function stops there.
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent dropped(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    // Only the drop's acceptance is reported; the answer to the move event is not checked.
    return dropped.isAccepted();
}
