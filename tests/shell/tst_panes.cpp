/*
 * Tests the main window's panes, themes, about window, support mail and layout, each run against a
 * fresh temporary data folder holding one collection with uin U1. init writes that collection and
 * returns Ok to message boxes. start() deletes any previous app and builds a new one over the same
 * folder and settings, so a second call within a test acts as a restart. start() can also inject a
 * ScreenProvider, then waits for the collection to load. MessageSeam's dialog answerer stands in
 * for modal dialogs and records what they show. cleanup deletes the app before the screen provider
 * and the folder it uses.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

#include "collectionfixture.h"
#include "common/appcontext.h"
#include "common/messageseam.h"
#include "common/screenprovider.h"
#include "library/librarypane.h"
#include "library/sections.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "shell/aboutwindow.h"
#include "shell/loventaapp.h"
#include "shell/mailprogramquery.h"
#include "shell/mainui.h"
#include "shell/panecontroller.h"
#include "store/collectionstore.h"
#include "store/kinds.h"
#include "testmain.h"
#include "windowfixture.h"

// One screen of the size a test chooses, as a desktop without a window manager gives it whole.
class OneScreen : public ScreenProvider
{
public:
    // The screen lies at the origin, so the window's rectangle in window coordinates can be
    // compared with it directly.
    explicit OneScreen(const QSize &size)
        : m_screen(QPoint(0, 0), size)
    {
    }
    // Reports exactly one screen, the rectangle given to the constructor.
    QVector<QRect> screens() const override { return {m_screen}; }

private:
    QRect m_screen;
};

// Catches the mailto link the program hands to the desktop.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in the order received.
    QList<QUrl> urls;
public slots:
    // QDesktopServices::setUrlHandler calls the handler by the slot's name, so open has to be a
    // slot.
    void open(const QUrl &url) { urls << url; }
};

// Stands for a desktop with no mail program: it takes mailto links and has nothing to open them
// with, so the desktop reports that the link could not be opened.
class NoMailProgram : public QObject
{
    Q_OBJECT
};

class TestPanes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void themeSurvivesRestart();
    void unreadableThemeChangesNothing();
    void sectionButtonsTakeTheTheme_data();
    void sectionButtonsTakeTheTheme();
    void controlsToggleFollowsPanes_data();
    void controlsToggleFollowsPanes();
    void hiddenPaneSurvivesRestart();
    void defaultDocsAfterFloating();
    void panesNeverBecomeTabs();
    void aboutShowsInfoWithoutFollowingLinks();
    void aboutShowsTheOpenCollection();
    void supportMail();
    void supportMailWithoutMailProgram_data();
    void supportMailWithoutMailProgram();
    void desktopAskedForMailProgram_data();
    void desktopAskedForMailProgram();
    void paneTitleButtons_data();
    void paneTitleButtons();
    void titleBarGivesWayToFullScreen();
    void helpPaneOutOfReach();
    void seekBarKeepsItsWidthAtSmallestWindow();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void longNameCutInHeading();

private:
    // Returns the exit code of LoventaApp::start. The tests expect none, meaning the app keeps
    // running.
    std::optional<int> start(ScreenProvider *screens = nullptr);
    QMainWindow *window() const { return m_app->mainWindow(); }
    template <typename T> T *child(const char *name) const
    {
        return window()->findChild<T *>(QString::fromLatin1(name));
    }

    // Created in init and deleted in cleanup, so each test gets its own folder and collection.
    QTemporaryDir *m_dir = nullptr;
    LoventaApp *m_app = nullptr;
    // Owned here, while the app only receives the raw pointer. cleanup deletes the app first, so
    // the app never outlives the provider.
    std::unique_ptr<ScreenProvider> m_screens;
};

void TestPanes::initTestCase()
{
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
}

void TestPanes::init()
{
    // sync writes the emptied settings out before any app of this test reads them.
    QSettings().clear();
    QSettings().sync();
    m_dir = new QTemporaryDir;
    QVERIFY(linkDataFiles(m_dir->path()));
    // This is the folder's only collection. The two-collection about test shows that start-up then
    // opens none; with one, the tests here find it open.
    QDir(m_dir->path()).mkdir(QStringLiteral("dbs"));
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QString::fromUtf8("Природа");
    // The info text holds a link, so the about test can check that the browser will not follow it.
    c.product.Info = QString::fromUtf8("<h1>Пособие</h1><p><a href=\"https://example.org/x\">ссылка</a></p>");
    QCOMPARE(writeCollection(m_dir->filePath(QStringLiteral("dbs/one.db")), c), QString());
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
}

void TestPanes::cleanup()
{
    // The app goes first, because it holds the screen provider and reads the temporary folder that
    // are deleted after it.
    delete m_app;
    m_app = nullptr;
    m_screens.reset();
    delete m_dir;
    MessageSeam::setAnswerer({});
    MessageSeam::setDialogAnswerer({});
}

// Deleting the previous app first is what turns a second call into a restart that shares only the
// settings and the folder.
std::optional<int> TestPanes::start(ScreenProvider *screens)
{
    delete m_app;
    m_app = new LoventaApp(nullptr, m_dir->path());
    // The screens are set before start so that the window is placed on the injected screen.
    if (screens)
        m_app->context().screens = screens;
    const std::optional<int> code = m_app->start({});
    // When loading does not finish, this only warns. The caller's check of the returned code still
    // runs and reports.
    if (!code && !waitUntilLoaded(m_app->ui()->collections()))
        qWarning("the collection did not finish loading");
    return code;
}

// Returns an empty string when the file cannot be opened.
static QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Dark is the default. Triggering action_20 turns the theme light and also checks
// actionswichColor. After a restart, both actions and the light sheet come back from
// settings/theam.
void TestPanes::themeSurvivesRestart()
{
    QCOMPARE(start(), std::nullopt);
    QCOMPARE(qApp->styleSheet(), fileText(m_dir->filePath(QStringLiteral("css/QTDark.css"))));
    child<QAction>("action_20")->trigger();
    QVERIFY(m_app->ui()->lightTheme());
    QVERIFY(child<QAction>("actionswichColor")->isChecked());

    QCOMPARE(start(), std::nullopt);
    QCOMPARE(qApp->styleSheet(), fileText(m_dir->filePath(QStringLiteral("css/QTLight.css"))));
    QVERIFY(child<QAction>("action_20")->isChecked());
    QVERIFY(child<QAction>("actionswichColor")->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("settings/theam")), QVariant(true));
}

void TestPanes::sectionButtonsTakeTheTheme_data()
{
    QTest::addColumn<bool>("light");
    QTest::newRow("dark") << false;
    QTest::newRow("light") << true;
}

// Switches the theme, then counts pixels of exact colours in grabbed button images to check which
// colour each section button and the search button are drawn in.
void TestPanes::sectionButtonsTakeTheTheme()
{
    QFETCH(bool, light);
    QCOMPARE(start(), std::nullopt);
    m_app->ui()->themLD(light);
    QCOMPARE(m_app->ui()->lightTheme(), light);
    // Pixels of a button's glyph in a colour. The glyphs are large enough to have a solid inside;
    // a near colour still hits a few dozen pixels of their smoothed edges, so the counts asked
    // for are well above that.
    auto painted = [](QWidget *button, const QColor &colour) {
        const QImage image = button->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y).rgb() == colour.rgb();
        return count;
    };
    auto *video = child<QToolButton>("pbVideo");
    auto *images = child<QToolButton>("pbImg");
    // At start the video section is current, so pbVideo is checked and pbImg is not.
    QVERIFY(video->isChecked() && !images->isChecked());
    QCOMPARE(video->font().pointSize(), 24);
    QCOMPARE(child<QToolButton>("pbTitles")->font().pointSize(), 16);
    // The shown section in its kind's colour, the others in the theme's quiet grey.
    const QColor quiet(QStringLiteral("#757575"));
    // The test pairs btns entries 0 and 2 with pbVideo and pbImg. The current section shows its
    // own colour and none of the grey; the other shows only grey.
    QVERIFY(painted(video, QColor(QLatin1String(btns[0].colour))) > 200);
    QCOMPARE(painted(video, quiet), 0);
    QVERIFY(painted(images, quiet) > 200);
    QCOMPARE(painted(images, QColor(QLatin1String(btns[2].colour))), 0);

    // The search button is as quiet, and lit in the accent under the mouse.
    auto *search = child<QToolButton>("pbSearch");
    // The hover accent differs by theme: one colour when light, another when dark.
    const QColor accent(light ? QStringLiteral("#1d6fa5") : QStringLiteral("#3daee9"));
    QCOMPARE(search->font().pointSize(), 18);
    QVERIFY(painted(search, quiet) > 50);
    QCOMPARE(painted(search, accent), 0);
    // Setting WA_UnderMouse lets the style draw the hover state without moving the pointer. It is
    // cleared afterwards so later grabs are not lit.
    search->setAttribute(Qt::WA_UnderMouse);
    QVERIFY(painted(search, accent) > 50);
    QCOMPARE(painted(search, quiet), 0);
    search->setAttribute(Qt::WA_UnderMouse, false);
}

// The light sheet becomes unreadable after start. Switching to light must then warn with the
// file's path and leave the sheet, the theme flag, action_20 and the stored setting as they were.
void TestPanes::unreadableThemeChangesNothing()
{
    QCOMPARE(start(), std::nullopt);
    const QString dark = qApp->styleSheet();
    // The data folder is a link; replace it with a folder that lacks the light sheet.
    QFile::remove(m_dir->filePath(QStringLiteral("css")));
    QDir(m_dir->path()).mkdir(QStringLiteral("css"));
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(QStringLiteral("cannot read the style sheet ") +
                                                      m_dir->filePath(QStringLiteral("css/QTLight.css"))));
    m_app->ui()->themLD(true);
    QCOMPARE(qApp->styleSheet(), dark);
    QVERIFY(!m_app->ui()->lightTheme());
    QVERIFY(!child<QAction>("action_20")->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("settings/theam")), QVariant(false));
}

// Each row pairs a View menu action with the dock it shows and hides.
void TestPanes::controlsToggleFollowsPanes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dock");
    QTest::newRow("player pane") << QStringLiteral("action_23") << QStringLiteral("playerDockWidget");
    QTest::newRow("scenario pane") << QStringLiteral("action_22") << QStringLiteral("scenseDockWidget");
}

// Hiding a pane brings the control panels back and disables their toggle. Showing the pane again
// re-enables the toggle and checks it.
void TestPanes::controlsToggleFollowsPanes()
{
    QFETCH(QString, action);
    QFETCH(QString, dock);
    QCOMPARE(start(), std::nullopt);
    auto *toggle = child<QAbstractButton>("btnPlayerCtrlVis");
    auto *controls = child<QWidget>("playerControl");
    // The presenter hid the control panels; hiding a pane must bring them back.
    toggle->click();
    QVERIFY(!toggle->isChecked());
    QVERIFY(controls->isHidden());

    window()->findChild<QAction *>(action)->trigger();
    QVERIFY(window()->findChild<QDockWidget *>(dock)->isHidden());
    QVERIFY(!window()->findChild<QAction *>(action)->isChecked());
    QVERIFY(!toggle->isChecked());
    QVERIFY(!toggle->isEnabled());
    QVERIFY(!controls->isHidden());

    window()->findChild<QAction *>(action)->trigger();
    QVERIFY(!window()->findChild<QDockWidget *>(dock)->isHidden());
    QVERIFY(toggle->isChecked());
    QVERIFY(toggle->isEnabled());
}

void TestPanes::hiddenPaneSurvivesRestart()
{
    QCOMPARE(start(), std::nullopt);
    // action_21 hides the library pane. After a restart it must still be hidden and its menu tick
    // still off.
    child<QAction>("action_21")->trigger();
    QVERIFY(child<QDockWidget>("mediaDockWidget")->isHidden());
    QCOMPARE(start(), std::nullopt);
    QVERIFY(child<QDockWidget>("mediaDockWidget")->isHidden());
    QVERIFY(!child<QAction>("action_21")->isChecked());
}

// Scatters the panes: library floating and moved, player docked right, scenario floating.
// action_26 must then dock the library on the right and both other panes on the left, the player
// above the scenario.
void TestPanes::defaultDocsAfterFloating()
{
    QCOMPARE(start(), std::nullopt);
    auto *media = child<QDockWidget>("mediaDockWidget");
    auto *player = child<QDockWidget>("playerDockWidget");
    auto *scens = child<QDockWidget>("scenseDockWidget");
    media->setFloating(true);
    media->move(10, 10);
    window()->addDockWidget(Qt::RightDockWidgetArea, player);
    scens->setFloating(true);

    child<QAction>("action_26")->trigger();
    QVERIFY(!media->isFloating());
    QVERIFY(!player->isFloating());
    QVERIFY(!scens->isFloating());
    QCOMPARE(window()->dockWidgetArea(media), Qt::RightDockWidgetArea);
    QCOMPARE(window()->dockWidgetArea(player), Qt::LeftDockWidgetArea);
    QCOMPARE(window()->dockWidgetArea(scens), Qt::LeftDockWidgetArea);
    // Positions settle only after layout, so the comparison of the two panes' centres is retried.
    QTRY_VERIFY(player->geometry().center().y() < scens->geometry().center().y());
}

void TestPanes::panesNeverBecomeTabs()
{
    QCOMPARE(start(), std::nullopt);
    // A pane dragged onto another is placed beside it, never stacked behind it as a tab.
    QVERIFY(!(window()->dockOptions() & QMainWindow::AllowTabbedDocks));
    QVERIFY(window()->dockOptions() & QMainWindow::AllowNestedDocks);
    // action_26's label in the View menu.
    QCOMPARE(child<QAction>("action_26")->text(), QString::fromUtf8("Расставить панели по умолчанию"));
}

// The about window must show the collection's info without following its link. opensLinks starts
// true, so the check fails as well if no dialog is shown.
void TestPanes::aboutShowsInfoWithoutFollowingLinks()
{
    QCOMPARE(start(), std::nullopt);
    QString shown;
    QString title;
    bool opensLinks = true;
    MessageSeam::setDialogAnswerer([&](QDialog *dialog) {
        title = dialog->windowTitle();
        auto *browser = dialog->findChild<QTextBrowser *>();
        shown = browser->toPlainText();
        opensLinks = browser->openLinks() || browser->openExternalLinks();
        return int(QDialog::Accepted);
    });
    QVERIFY(child<QAction>("actionInfo")->isEnabled());
    child<QAction>("actionInfo")->trigger();
    QCOMPARE(title, QString::fromUtf8("О пособии"));
    QVERIFY(shown.contains(QString::fromUtf8("Пособие")));
    QVERIFY(!opensLinks);
}

// With two collections, start-up opens none and both info actions are disabled, including the tool
// bar's button. After loadProductByUIN, the about window follows the collection open in the
// library, through both actionInfo and action_16.
void TestPanes::aboutShowsTheOpenCollection()
{
    FixtureCollection second;
    second.product.Uin = QStringLiteral("U2");
    second.product.Name = QString::fromUtf8("Животные");
    second.product.Series = QString::fromUtf8("Другая серия");
    second.product.Info = QString::fromUtf8("<p>Второе пособие</p>");
    // The second collection sits in its own series.
    const QString secondPath = m_dir->filePath(QStringLiteral("dbs/two.db"));
    QCOMPARE(writeCollection(secondPath, second), QString());
    QCOMPARE(start(), std::nullopt);
    QString shown = QStringLiteral("not shown");
    MessageSeam::setDialogAnswerer([&](QDialog *dialog) {
        shown = dialog->findChild<QTextBrowser *>()->toPlainText();
        return int(QDialog::Accepted);
    });
    // Two collections: start-up opens none, and there is nothing to tell about: neither the menu's
    // item nor the tool bar's button can be chosen.
    QVERIFY(!child<QAction>("actionInfo")->isEnabled());
    QVERIFY(!child<QAction>("action_16")->isEnabled());
    // The tool bar's button for action_16 must also be disabled, not only the action.
    QWidget *button = child<QToolBar>("mainToolBar")->widgetForAction(child<QAction>("action_16"));
    QVERIFY(button && !button->isEnabled());

    m_app->ui()->loadProductByUIN(QStringLiteral("U1"));
    QVERIFY(waitUntilLoaded(m_app->ui()->collections()));
    QVERIFY(child<QAction>("action_16")->isEnabled());
    // Playing an item of the other collection reads that collection; the window still tells
    // about the one open in the library.
    CollectionStore &store = m_app->store();
    QVERIFY(store.db(secondPath).product().ok());
    child<QAction>("actionInfo")->trigger();
    QVERIFY2(shown.contains(QString::fromUtf8("Пособие")), qPrintable(shown));

    m_app->ui()->loadProductByUIN(QStringLiteral("U2"));
    QVERIFY(waitUntilLoaded(m_app->ui()->collections()));
    child<QAction>("actionInfo")->trigger();
    QCOMPARE(shown, QString::fromUtf8("Второе пособие"));
    // Clearing the text makes the next comparison prove that action_16 opened the window again.
    shown.clear();
    child<QAction>("action_16")->trigger();
    QCOMPARE(shown, QString::fromUtf8("Второе пособие"));
}

// Tests the support mail action when the desktop says a mail program exists. The query answers
// true at once, and the mailto link reaches the handler registered only around the trigger. The
// link goes to the support address, with a subject ending in the open collection's name.
void TestPanes::supportMail()
{
    QCOMPARE(start(), std::nullopt);
    m_app->ui()->panes()->setMailProgramQuery(
        [](QObject *, std::function<void(bool)> answer) { answer(true); });
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    child<QAction>("supportEmail_action")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), m_app->ui()->panes()->supportAddress());
    QVERIFY(!url.path().isEmpty());
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QString::fromUtf8("Вопрос по Ловента (версия 4.8): Природа"));
}

// Each row sets whether the desktop names a mail program, the answer given to the box, and whether
// the clipboard should then hold the address.
void TestPanes::supportMailWithoutMailProgram_data()
{
    QTest::addColumn<bool>("desktopHasOne");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("copied");
    QTest::newRow("none on the desktop, copy the address") << false << int(QMessageBox::Yes) << true;
    QTest::newRow("none on the desktop, close the box") << false << int(QMessageBox::Close) << false;
    QTest::newRow("one named that does not open") << true << int(QMessageBox::Yes) << true;
}

// The query's answer is held in pending and sent only when the test chooses. The test can
// therefore check that nothing appears before the desktop has answered. After that, exactly one
// box must offer to copy the address: with Yes the clipboard holds the address, with Close it
// keeps its earlier text.
void TestPanes::supportMailWithoutMailProgram()
{
    QFETCH(bool, desktopHasOne);
    QFETCH(int, answer);
    QFETCH(bool, copied);
    QCOMPARE(start(), std::nullopt);
    const QString address = m_app->ui()->panes()->supportAddress();
    QVERIFY(!address.isEmpty());
    // This earlier text is how the test tells whether a copy happened.
    QGuiApplication::clipboard()->setText(QStringLiteral("что-то своё"));
    std::function<void(bool)> pending;
    m_app->ui()->panes()->setMailProgramQuery(
        [&pending](QObject *, std::function<void(bool)> answer) { pending = std::move(answer); });
    // Where the desktop names a program, the link goes to it; this one cannot open it.
    MailCatcher mailProgram;
    NoMailProgram brokenMailProgram;
    if (desktopHasOne)
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &brokenMailProgram, "openInMailProgram");
    else
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mailProgram, "open");
    QList<MessageRequest> boxes;
    MessageSeam::setAnswerer([&](const MessageRequest &request) {
        boxes << request;
        return QMessageBox::StandardButton(answer);
    });
    child<QAction>("supportEmail_action")->trigger();
    // Nothing is shown before the desktop has answered.
    QVERIFY(pending);
    QVERIFY(boxes.isEmpty());
    // The named program is a slot the double lacks, so Qt cannot call it and says so.
    if (desktopHasOne)
        QTest::ignoreMessage(
            QtWarningMsg, "QMetaObject::invokeMethod: No such method NoMailProgram::openInMailProgram(QUrl)");
    QTest::ignoreMessage(
        QtWarningMsg, qUtf8Printable(QString::fromUtf8("no mail program takes mailto:") + address +
                                     QString::fromUtf8("?subject=Вопрос по Ловента (версия 4.8): Природа")));
    pending(desktopHasOne);
    // The handler is removed so it cannot catch links in later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    // With none named, the link is not even handed on: it would report success for nothing.
    QVERIFY(mailProgram.urls.isEmpty());
    QCOMPARE(boxes.size(), 1);
    const MessageRequest &box = boxes.first();
    QVERIFY2(box.text.contains(address), qPrintable(box.text));
    QVERIFY(box.text.contains(QString::fromUtf8("Вопрос по Ловента (версия 4.8): Природа")));
    QVERIFY(box.buttons.testFlag(QMessageBox::Yes) && box.buttons.testFlag(QMessageBox::Close));
    QCOMPARE(box.buttonTexts.value(QMessageBox::Yes), QString::fromUtf8("Скопировать адрес"));
    QVERIFY(box.selectableText);
    // Only the Yes answer replaces the clipboard's earlier text with the address.
    QCOMPARE(QGuiApplication::clipboard()->text(), copied ? address : QStringLiteral("что-то своё"));
}

// The first row has a default entry for mailto that is installed. The second names an entry whose
// file is absent. The third sets no default.
void TestPanes::desktopAskedForMailProgram_data()
{
    QTest::addColumn<QString>("defaultEntry");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("found");
    QTest::newRow("a mail program set for mailto") << "mailer.desktop" << true << true;
    QTest::newRow("the one set is not installed") << "mailer.desktop" << false << false;
    QTest::newRow("none set") << "" << false << false;
}

// Builds a separate XDG data and config tree, points the XDG variables at it, and asks the desktop
// whether a mail program takes mailto links. The variables are restored before the answer is
// compared.
void TestPanes::desktopAskedForMailProgram()
{
    QFETCH(QString, defaultEntry);
    QFETCH(bool, installed);
    QFETCH(bool, found);
    // A desktop of its own: the MIME defaults and the programs installed, nothing of the machine's.
    QTemporaryDir desktop;
    const QString applications = desktop.filePath(QStringLiteral("data/applications/"));
    QVERIFY(QDir().mkpath(applications));
    QVERIFY(QDir().mkpath(desktop.filePath(QStringLiteral("config"))));
    // mimeapps.list names the default program for the mailto scheme handler, written only when the
    // row sets one.
    if (!defaultEntry.isEmpty())
        QVERIFY(writeFixtureFile(applications + QStringLiteral("mimeapps.list"),
                                 "[Default Applications]\nx-scheme-handler/mailto=" + defaultEntry.toUtf8() +
                                     '\n'));
    // The entry file that the default names, written only when the row says the program is
    // installed.
    if (installed)
        QVERIFY(writeFixtureFile(applications + defaultEntry,
                                 "[Desktop Entry]\nType=Application\nName=Mailer\nExec=true %u\n"
                                 "MimeType=x-scheme-handler/mailto;\n"));
    const QByteArray names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"};
    // isNull tells an unset variable from an empty one, so each variable comes back exactly as it
    // was.
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = qgetenv(names[i].constData());
    qputenv("XDG_DATA_HOME", desktop.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", desktop.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", desktop.filePath(QStringLiteral("config")).toLocal8Bit());
    // Unset so the answer does not depend on the desktop session the tests run in.
    qunsetenv("XDG_CURRENT_DESKTOP");
    std::optional<bool> answer;
    QObject context;
    // The answer arrives through the callback, so the test waits up to ten seconds for it.
    askDesktopForMailProgram(&context, [&answer](bool has) { answer = has; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
    for (int i = 0; i < 4; ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i].constData());
        else
            qputenv(names[i].constData(), saved[i]);
    }
    QCOMPARE(*answer, found);
}

void TestPanes::paneTitleButtons_data()
{
    QTest::addColumn<QString>("dock");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("setting");
    QTest::newRow("library") << "mediaDockWidget"
                             << "action_21"
                             << "settings/showhideMedia";
    QTest::newRow("player") << "playerDockWidget"
                            << "action_23"
                            << "settings/showhidePlayer";
    QTest::newRow("scenario") << "scenseDockWidget"
                              << "action_22"
                              << "settings/showhideScens";
}

// Each pane's own title bar carries float and close buttons of at least 24 by 24. Floating changes
// the float button's tooltip. Closing unticks the View menu action and stores false under the
// pane's setting.
void TestPanes::paneTitleButtons()
{
    QFETCH(QString, dock);
    QFETCH(QString, action);
    QFETCH(QString, setting);
    QCOMPARE(start(), std::nullopt);
    auto *pane = window()->findChild<QDockWidget *>(dock);
    auto *floatButton = pane->findChild<QToolButton *>(QStringLiteral("paneFloatButton"));
    auto *closeButton = pane->findChild<QToolButton *>(QStringLiteral("paneCloseButton"));
    QVERIFY(floatButton && closeButton);
    // The buttons have their size only once shown, so the check waits for visibility.
    QTRY_VERIFY(closeButton->isVisible());
    for (const QToolButton *button : {floatButton, closeButton})
        QVERIFY2(button->width() >= 24 && button->height() >= 24, qPrintable(button->objectName()));
    QCOMPARE(floatButton->toolTip(), QString::fromUtf8("Открепить панель"));
    QCOMPARE(closeButton->toolTip(), QString::fromUtf8("Закрыть панель"));

    floatButton->click();
    QVERIFY(pane->isFloating());
    QCOMPARE(floatButton->toolTip(), QString::fromUtf8("Вернуть панель в окно"));
    floatButton->click();
    QVERIFY(!pane->isFloating());

    // Closing goes the way the View menu goes: the tick and the remembered choice follow.
    closeButton->click();
    QVERIFY(pane->isHidden());
    QVERIFY(!window()->findChild<QAction *>(action)->isChecked());
    QCOMPARE(QSettings().value(setting), QVariant(false));
}

// In full screen the player's title bar asks for no height and hides its close button. Leaving
// full screen and docking again restores both.
void TestPanes::titleBarGivesWayToFullScreen()
{
    QCOMPARE(start(), std::nullopt);
    auto *player = child<QDockWidget>("playerDockWidget");
    QWidget *bar = player->titleBarWidget();
    QVERIFY(bar);
    QVERIFY(bar->sizeHint().height() >= 24);
    player->setFloating(true);
    player->setWindowState(player->windowState() | Qt::WindowFullScreen);
    // The picture alone fills the screen.
    QCOMPARE(bar->sizeHint().height(), 0);
    QVERIFY(bar->findChild<QToolButton *>(QStringLiteral("paneCloseButton"))->isHidden());
    player->setWindowState(player->windowState() & ~Qt::WindowFullScreen);
    player->setFloating(false);
    QVERIFY(bar->sizeHint().height() >= 24);
    QVERIFY(!bar->findChild<QToolButton *>(QStringLiteral("paneCloseButton"))->isHidden());
}

// The window's pane menu from createPopupMenu is triggered entry by entry, and the help pane must
// still be hidden. The library pane's own toggle action must stay in step with action_21 and
// settings/showhideMedia.
void TestPanes::helpPaneOutOfReach()
{
    QCOMPARE(start(), std::nullopt);
    auto *help = child<QDockWidget>("helpDocWidget");
    QVERIFY(help->isHidden());
    // The window's own menu of panes (its context menu) offers what it lists; try all of it.
    std::unique_ptr<QMenu> menu(window()->createPopupMenu());
    QVERIFY(menu);
    QStringList offered;
    for (QAction *entry : menu->actions()) {
        if (!entry->isVisible() || entry->isSeparator())
            continue;
        offered << entry->text();
        entry->trigger();
    }
    QVERIFY(!offered.isEmpty());
    QVERIFY2(help->isHidden(), qPrintable(offered.join(QStringLiteral(", "))));

    // The panes it lists are shown and hidden the way the View menu does it.
    auto *media = child<QDockWidget>("mediaDockWidget");
    // Trying the whole menu may already have hidden the library pane, so it is shown first.
    if (media->isHidden())
        media->toggleViewAction()->trigger();
    QVERIFY(!media->isHidden());
    media->toggleViewAction()->trigger();
    QVERIFY(media->isHidden());
    QVERIFY(!child<QAction>("action_21")->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("settings/showhideMedia")), QVariant(false));
}

// On a 1280 by 1024 screen, the window is shrunk to its minimum size, which is expected to be 1024
// by 768. The default layout must then still leave the seek slider at least 100 wide and the
// library pane at least 400 wide.
void TestPanes::seekBarKeepsItsWidthAtSmallestWindow()
{
    // A screen larger than the window's smallest size, which it then keeps.
    m_screens = std::make_unique<OneScreen>(QSize(1280, 1024));
    QCOMPARE(start(m_screens.get()), std::nullopt);
    window()->showNormal();
    window()->resize(window()->minimumSize());
    QTRY_COMPARE(window()->size(), QSize(1024, 768));
    child<QAction>("action_26")->trigger();
    auto *slider = child<QSlider>("positionSlider");
    QTRY_VERIFY(slider->isVisible());
    QTRY_VERIFY2(slider->width() >= 100, qPrintable(QString::number(slider->width())));
    QVERIFY(child<QDockWidget>("mediaDockWidget")->width() >= 400);
}

void TestPanes::windowFitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("light");
    // There are three screen sizes in each of two themes, six rows named like "1366x768 light".
    for (const QSize &screen : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        for (const bool light : {false, true}) {
            const QByteArray name = QByteArray::number(screen.width()) + 'x' +
                                    QByteArray::number(screen.height()) + (light ? " light" : " dark");
            QTest::newRow(name.constData()) << screen << light;
        }
    }
}

// The theme is stored before start, so the app starts in it. On each screen size, the heading's
// widgets, the player's transport and every pane must lie visible inside the window and inside
// their own pane, with no panes overlapping. The scenario must show its first card whole.
void TestPanes::windowFitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, light);
    QSettings().setValue(QStringLiteral("settings/theam"), light);
    m_screens = std::make_unique<OneScreen>(screen);
    QCOMPARE(start(m_screens.get()), std::nullopt);
    // Without a window manager the window stays as the program placed it, the screen's size (the
    // test's display draws a frame of its own around it).
    window()->showNormal();
    QTRY_COMPARE(window()->size(), screen);
    const QRect desktop = window()->rect();

    // The heading with every section button and the longest section name.
    LibraryPane *library = m_app->ui()->library();
    for (int section = 0; section < Section::Count; ++section)
        library->button(section)->show();
    library->chngmedia(Section::Audio);
    QList<QWidget *> heading;
    for (const char *name : {"PrjName_Title", "labRazdelName", "labItmCount", "lineEdit", "pbSearch"})
        heading << child<QWidget>(name);
    for (int section = 0; section < Section::Count; ++section)
        heading << library->button(section);
    // The player's transport, which shares the left of the window with the scenario.
    for (const char *name : {"playButton_2", "nextScnButton_2", "positionSlider_2", "btnFullScreen_2"})
        heading << child<QWidget>(name);
    // On the screen and inside its own pane, not under the next one.
    auto onScreen = [this, &desktop](const QWidget *widget) {
        const QRect shown(widget->mapTo(window(), QPoint(0, 0)), widget->size());
        const QWidget *pane = widget->parentWidget();
        while (pane && !qobject_cast<const QDockWidget *>(pane))
            pane = pane->parentWidget();
        if (qobject_cast<const QDockWidget *>(widget))
            pane = window();
        const QRect inPane = pane ? QRect(widget->mapTo(pane, QPoint(0, 0)), widget->size()) : QRect();
        return widget->isVisible() && !shown.isEmpty() && desktop.contains(shown) && pane &&
               pane->rect().contains(inPane);
    };
    // Formats a widget as "name at x,y wxh" in window coordinates, for failure messages.
    auto where = [this](const QWidget *widget) {
        const QRect shown(widget->mapTo(window(), QPoint(0, 0)), widget->size());
        return QStringLiteral("%1 at %2,%3 %4x%5")
            .arg(widget->objectName())
            .arg(shown.x())
            .arg(shown.y())
            .arg(shown.width())
            .arg(shown.height());
    };
    for (const QWidget *widget : qAsConst(heading))
        QTRY_VERIFY2(onScreen(widget), qPrintable(where(widget)));
    // The panes share the window without lying over each other.
    const QWidget *panes[] = {child<QWidget>("mediaDockWidget"), child<QWidget>("playerDockWidget"),
                              child<QWidget>("scenseDockWidget")};
    // Every pair is checked in both orders. A single overlap fails with both panes' positions.
    for (const QWidget *pane : panes) {
        QVERIFY2(onScreen(pane), qPrintable(where(pane)));
        for (const QWidget *other : panes) {
            if (other != pane)
                QVERIFY2(!pane->geometry().intersects(other->geometry()),
                         qPrintable(where(pane) + QStringLiteral(", ") + where(other)));
        }
    }

    // The scenario shows at least one whole row of cards.
    std::vector<std::unique_ptr<QStandardItem>> cards;
    for (const char *name : {"one", "two", "three"})
        cards.push_back(SlotBuilder::titleSlot(QString::fromLatin1(name), QString::fromLatin1(name)));
    {
        // The braces end the life of operation before the list is checked.
        auto operation = m_app->ui()->scenario()->editor()->begin();
        m_app->ui()->scenario()->editor()->insertSlots(0, std::move(cards), QStringLiteral("fill"));
    }
    QScnsListViewClass *list = m_app->ui()->scenario()->view();
    const QModelIndex first = list->model()->index(0, 0);
    QTRY_VERIFY(onScreen(list));
    // The first card's rectangle must lie wholly inside the viewport. The failure message gives
    // the viewport's height.
    QTRY_VERIFY2(list->viewport()->rect().contains(list->visualRect(first)),
                 qPrintable(QStringLiteral("%1 high").arg(list->viewport()->height())));
}

// A name far longer than the heading's width must be shortened in the heading, to at most two
// lines plus 4 pixels. The full name goes into the tooltip and the window title.
void TestPanes::longNameCutInHeading()
{
    const QString name =
        QString::fromUtf8("Природа России: растения, животные и грибы лесов, степей, тундры и "
                          "пустынь нашей большой страны от Калининграда до Камчатки");
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = name;
    // Writing the collection again with the same uin replaces init's collection, which has the
    // short name.
    QCOMPARE(writeCollection(m_dir->filePath(QStringLiteral("dbs/one.db")), c), QString());
    QCOMPARE(start(), std::nullopt);
    window()->showNormal();
    window()->resize(window()->minimumSize());
    child<QAction>("action_26")->trigger();
    auto *heading = child<QLabel>("PrjName_Title");
    QTRY_COMPARE(heading->toolTip(), name);
    QVERIFY(heading->text() != name);
    // The bound is two lines of the heading's font, and both the actual height and the height
    // asked for at this width must keep within it.
    const int twoLines = 2 * QFontMetrics(heading->font()).lineSpacing();
    QVERIFY2(heading->height() <= twoLines + 4, qPrintable(heading->text()));
    QVERIFY2(heading->heightForWidth(heading->width()) <= twoLines + 4, qPrintable(heading->text()));
    QCOMPARE(window()->windowTitle(), QString::fromUtf8("Ловента (версия 4.8): ") + name);
}

LOVENTA_TEST_MAIN(TestPanes)
#include "tst_panes.moc"
