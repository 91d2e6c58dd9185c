/*
 * Tests program start-up: choosing collections, registering them in settings, reading the command
 * line, and handling broken or missing data files. Before every test, init clears QSettings, makes
 * a new temporary folder with linked data files and an empty "dbs" folder, and installs a message
 * answerer that records each box and answers Ok. A test writes collection databases with
 * addCollection, may register paths under settings/prpath, and then calls start(). start builds
 * the app and, if the program keeps running, waits for the opened collection to load. It returns
 * an exit code when start-up ends the program and std::nullopt otherwise. Checks then read labels,
 * buttons, models, settings and the recorded messages, and cleanup deletes the app and then the
 * folder.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMimeData>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "collectionfixture.h"
#include "common/appcontext.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "shell/panecontroller.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

namespace {

// Builds a fixture collection with the given UIN, name and series and a fixed Info text. An empty
// series gives a collection outside any series.
FixtureCollection collection(const QString &uin, const QString &name, const QString &series)
{
    FixtureCollection c;
    c.product.Uin = uin;
    c.product.Name = name;
    c.product.Series = series;
    c.product.Info = QStringLiteral("<p>Описание</p>");
    return c;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noCollection_data();
    void noCollection();
    void oneCollection();
    void settingsAfterFirstStart();
    void seriesFirst();
    void seriesGoesOnToItsCollections_data();
    void seriesGoesOnToItsCollections();
    void duplicateUin();
    void brokenCollectionsAreSkipped();
    void commandLine_data();
    void commandLine();
    void commandLineOpensScenario();
    void missingForm();
    void formLacksAnObject_data();
    void formLacksAnObject();
    void missingDataFile_data();
    void missingDataFile();
    void sectionHeaders_data();
    void sectionHeaders();
    void dragCarriesWholeRecord();
    void quitActionEndsWithZero();

private:
    QString addCollection(const QString &file, const FixtureCollection &c);
    // Three collections: two of the series «Родной язык», one of «Окружающий мир».
    void addTwoSeries();
    std::optional<int> start(const QStringList &args = {});
    QString text(const char *label) const;
    bool shown(const char *button) const;

    // A new temporary folder for each test, created in init and deleted in cleanup.
    QTemporaryDir *m_dir = nullptr;
    // Built by start() and deleted in cleanup; it stays null in a test that never starts.
    LoventaApp *m_app = nullptr;
    // Every message box start-up raised, in order, as recorded by the init answerer.
    QList<MessageRequest> m_messages;
};

void TestStartup::initTestCase()
{
    // The application name and organization domain decide which settings store QSettings opens, so
    // they are set before any test touches settings.
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
}

void TestStartup::init()
{
    // Cleared and synced so paths registered by an earlier test cannot affect this one.
    QSettings().clear();
    QSettings().sync();
    m_dir = new QTemporaryDir;
    // The data folders are linked, not copied. missingDataFile relies on this when it swaps one
    // link for a real folder.
    QVERIFY(linkDataFiles(m_dir->path()));
    QDir(m_dir->path()).mkdir(QStringLiteral("dbs"));
    m_messages.clear();
    // Records the box and answers Ok, so no box waits for a user.
    MessageSeam::setAnswerer([this](const MessageRequest &r) {
        m_messages << r;
        return QMessageBox::Ok;
    });
}

void TestStartup::cleanup()
{
    delete m_app;
    m_app = nullptr;
    delete m_dir;
    // An empty answerer is installed so the next test starts without this one's recorder.
    MessageSeam::setAnswerer({});
}

QString TestStartup::addCollection(const QString &file, const FixtureCollection &c)
{
    // A write error is only warned about; the test goes on and shows it in its checks.
    const QString path = m_dir->filePath(QStringLiteral("dbs/") + file);
    const QString error = writeCollection(path, c);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return path;
}

void TestStartup::addTwoSeries()
{
    addCollection(QStringLiteral("a.db"),
                  collection(QStringLiteral("A"), QStringLiteral("Азбука"), QStringLiteral("Родной язык")));
    addCollection(QStringLiteral("b.db"), collection(QStringLiteral("B"), QStringLiteral("Бабочки"),
                                                     QStringLiteral("Окружающий мир")));
    addCollection(QStringLiteral("c.db"),
                  collection(QStringLiteral("C"), QStringLiteral("Буквы"), QStringLiteral("Родной язык")));
}

std::optional<int> TestStartup::start(const QStringList &args)
{
    // The temporary folder is passed as the place to find data files and "dbs".
    m_app = new LoventaApp(nullptr, m_dir->path());
    const std::optional<int> code = m_app->start(args);
    // The collection that start-up opens arrives in the background.
    if (!code && !waitUntilLoaded(m_app->ui()->collections()))
        qWarning("the collection did not finish loading");
    return code;
}

QString TestStartup::text(const char *label) const
{
    // Finds a label by object name in the main window and returns its text.
    return m_app->mainWindow()->findChild<QLabel *>(QString::fromLatin1(label))->text();
}

bool TestStartup::shown(const char *button) const
{
    // isHidden is true only for a widget hidden explicitly, so it works even though the window
    // itself is never shown in most tests.
    return !m_app->mainWindow()->findChild<QAbstractButton *>(QString::fromLatin1(button))->isHidden();
}

void TestStartup::noCollection_data()
{
    QTest::addColumn<QStringList>("registered");
    QTest::newRow("nothing installed") << QStringList();
    // Both registered paths point into a folder that does not exist.
    QTest::newRow("registered files all gone")
        << QStringList{QStringLiteral("/nonexistent/a.db"), QStringLiteral("/nonexistent/b.db")};
}

void TestStartup::noCollection()
{
    QFETCH(QStringList, registered);
    // A collection in "dbs" must not be found while others are registered.
    if (!registered.isEmpty())
        addCollection(QStringLiteral("found.db"), collection(QStringLiteral("U"), QStringLiteral("N"), {}));
    QSettings settings;
    for (int i = 0; i < registered.size(); ++i)
        settings.setValue(QStringLiteral("settings/prpath/K%1").arg(i), registered.at(i));
    settings.sync();

    // With nothing to open, start returns 0 after one critical box.
    QCOMPARE(start(), std::optional<int>(0));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_messages.first().title, QString::fromUtf8("Внимание!"));
    QCOMPARE(m_messages.first().text,
             QString::fromUtf8("Нет установленных пособий или их расположение не доступно.\n\n"
                               "Если пособия установленны, то переустановите их."));
    QSettings after;
    after.beginGroup(QStringLiteral("settings/prpath"));
    // When nothing at all can be opened, stale registrations stay: 0 or 2 keys remain.
    QCOMPARE(after.childKeys().size(), registered.size());

    // The window as assembled, before any collection: the video section, empty and current.
    QCOMPARE(text("labRazdelName"), QString::fromUtf8("Видеофрагменты"));
    QCOMPARE(text("labItmCount"), QStringLiteral("0/0"));
    auto *video = m_app->mainWindow()->findChild<QAbstractButton *>(QStringLiteral("pbVideo"));
    QVERIFY(video->isChecked());
    QVERIFY(video->isHidden());
    // Section index 0 is the video section.
    QCOMPARE(m_app->ui()->getCurMediaIdx(), 0);
    // What stays out of sight until it is needed: the help pane, the hidden time label, the quiz
    // toggles, the content sections' buttons and, with one screen, the second-screen buttons.
    for (const char *name : {"helpDocWidget", "label_time", "scnsNameLabel", "CCButton", "tbShowQuiz",
                             "tbShowQuiz_2", "tbCheckQuiz", "tbCheckQuiz_2", "pbAudio", "pbImg", "pbFilms",
                             "pbTitles", "pbQuest", "pbMediaHtml", "btnFull2Screen", "btnFull2Screen_2"}) {
        const auto *widget = m_app->mainWindow()->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(widget, name);
        QVERIFY2(widget->isHidden(), name);
    }
}

void TestStartup::oneCollection()
{
    const QString path = addCollection(QStringLiteral("one.db"), natureCollection());
    QCOMPARE(start(), std::nullopt);
    QVERIFY(m_messages.isEmpty());
    // The window title carries the opened collection's name.
    QCOMPARE(m_app->mainWindow()->windowTitle(), QString::fromUtf8("Ловента (версия 4.8): Природа"));
    QCOMPARE(text("PrjName_Title"), QString::fromUtf8("Природа"));
    QCOMPARE(text("labRazdelName"), QString::fromUtf8("Видеофрагменты"));
    QCOMPARE(text("labItmCount"), QStringLiteral("3/3"));
    // A single collection without a series hides both the series and the collection buttons.
    QVERIFY(!shown("pbSeries"));
    QVERIFY(!shown("pbDBList"));
    for (const char *b : {"pbVideo", "pbImg", "pbFilms", "pbTitles", "pbQuest"})
        QVERIFY2(shown(b), b);
    QVERIFY(!shown("pbAudio"));
    QVERIFY(!shown("pbMediaHtml"));
    // The test platform has one screen, so there is no second screen to go full screen on.
    QVERIFY(!shown("btnFull2Screen"));
    QVERIFY(!shown("btnFull2Screen_2"));
    // The collection opened is the one written to "dbs".
    QCOMPARE(m_app->ui()->collections()->openCollection(), path);

    // The fragment and the film whose file is missing are listed but cannot be chosen.
    const QStandardItemModel *videos = m_app->ui()->model(Section::Video);
    QCOMPARE(videos->item(0)->text(), QString::fromUtf8("Кошка и собака"));
    QVERIFY(videos->item(0)->isEnabled());
    // Row 2 is disabled and not selectable, so it cannot be chosen.
    QVERIFY(!videos->item(2)->isEnabled());
    QVERIFY(!videos->item(2)->isSelectable());
    QVERIFY(!m_app->ui()->model(Section::Films)->item(1)->isEnabled());
    // The question kept out of the library.
    QCOMPARE(m_app->ui()->model(Section::Questions)->rowCount(), 1);
}

void TestStartup::settingsAfterFirstStart()
{
    const QString path =
        addCollection(QStringLiteral("one.db"), collection(QStringLiteral("U1"), QStringLiteral("Н"), {}));
    QCOMPARE(start(), std::nullopt);
    QSettings settings;
    // After a first start the theme is false, and each of the three show settings is true.
    QCOMPARE(settings.value(QStringLiteral("settings/theam")), QVariant(false));
    for (const char *key : {"settings/showhideMedia", "settings/showhidePlayer", "settings/showhideScens"})
        QCOMPARE(settings.value(QString::fromLatin1(key)), QVariant(true));
    // The collection's path is registered under its UIN.
    QCOMPARE(settings.value(QStringLiteral("settings/prpath/U1")).toString(), path);
    QVERIFY(m_app->ui()->lightTheme() == false);
}

void TestStartup::seriesFirst()
{
    // Three collections in two series, so start-up opens the series section.
    addTwoSeries();
    QCOMPARE(start(), std::nullopt);
    QCOMPARE(text("labRazdelName"), QString::fromUtf8("Серии"));
    const QStandardItemModel *series = m_app->ui()->model(Section::Series);
    QCOMPARE(series->rowCount(), 2);
    // ProdDict has one entry per UIN: 3.
    QCOMPARE(m_app->context().ProdDict.size(), 3);

    // Nothing is chosen yet: every collection row is hidden and so is its section button.
    QListView *collections = m_app->ui()->library()->view(Section::Collections);
    for (int row = 0; row < 3; ++row)
        QVERIFY(collections->isRowHidden(row));
    QVERIFY(!shown("pbDBList"));
    QVERIFY(shown("pbSeries"));

    // Clicking a series shows its collections at once.
    QListView *seriesView = m_app->ui()->library()->view(Section::Series);
    const QModelIndex first = series->index(0, 0);
    // The row is selected first, then handed to clkSeries, as a real click would do both.
    seriesView->selectionModel()->select(first, QItemSelectionModel::Select);
    m_app->ui()->clkSeries(first);
    QVERIFY(shown("pbDBList"));
    const QString chosen = series->item(0)->text();
    int visible = 0;
    for (int row = 0; row < 3; ++row) {
        // A row is shown exactly when its Series role equals the chosen series' text.
        const bool match =
            m_app->ui()->model(Section::Collections)->item(row)->data(Role::Series).toString() == chosen;
        QCOMPARE(!collections->isRowHidden(row), match);
        visible += match;
    }
    // The chosen series has at least one collection.
    QVERIFY(visible > 0);
}

void TestStartup::seriesGoesOnToItsCollections_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("otherChosen");
    QTest::newRow("double-click") << "double-click" << false;
    QTest::newRow("double-click, another series chosen") << "double-click" << true;
    QTest::newRow("Return") << "Return" << false;
    QTest::newRow("Enter, another series chosen") << "Enter" << true;
}

void TestStartup::seriesGoesOnToItsCollections()
{
    QFETCH(QString, how);
    QFETCH(bool, otherChosen);
    addTwoSeries();
    QCOMPARE(start(), std::nullopt);
    m_app->mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
    QListView *seriesView = m_app->ui()->library()->view(Section::Series);
    const QStandardItemModel *series = m_app->ui()->model(Section::Series);
    // The series holding two collections, whatever the sort order puts first.
    const int wanted = series->item(0)->text() == QStringLiteral("Родной язык") ? 0 : 1;
    if (otherChosen) {
        // With another series chosen first, the move must replace that selection; the check on
        // selectedIndexes below shows it did.
        seriesView->selectionModel()->select(series->index(1 - wanted, 0), QItemSelectionModel::Select);
        m_app->ui()->clkSeries(series->index(1 - wanted, 0));
    }
    const QModelIndex chosen = series->index(wanted, 0);
    if (how == QLatin1String("double-click")) {
        const QPoint at = seriesView->visualRect(chosen).center();
        // A single click first, then the double click, both at the centre of the row.
        QTest::mouseClick(seriesView->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(seriesView->viewport(), Qt::LeftButton, {}, at);
    } else {
        seriesView->setFocus();
        // NoUpdate moves the current index without selecting it, so the key has to act on the
        // current row.
        seriesView->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::NoUpdate);
        QTest::keyClick(seriesView, how == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Enter);
    }

    // The collections of that series alone, under the name the button gives the section.
    QCOMPARE(m_app->ui()->getCurMediaIdx(), int(Section::Collections));
    QCOMPARE(text("labRazdelName"), QString::fromUtf8("Выпуски"));
    QCOMPARE(m_app->mainWindow()->findChild<QAbstractButton *>(QStringLiteral("pbDBList"))->toolTip(),
             text("labRazdelName"));
    QVERIFY(shown("pbDBList"));
    // Only the series that was moved on is selected afterwards.
    QCOMPARE(seriesView->selectionModel()->selectedIndexes(), QModelIndexList{chosen});
    QListView *collections = m_app->ui()->library()->view(Section::Collections);
    QStringList listed;
    for (int row = 0; row < m_app->ui()->model(Section::Collections)->rowCount(); ++row) {
        if (!collections->isRowHidden(row))
            listed << m_app->ui()->model(Section::Collections)->item(row)->text();
    }
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("Азбука"), QStringLiteral("Буквы")}));
    // 2 of 3 collections are shown.
    QCOMPARE(text("labItmCount"), QStringLiteral("2/3"));
}

void TestStartup::duplicateUin()
{
    // Two files share the UIN "SAME".
    addCollection(QStringLiteral("a.db"), collection(QStringLiteral("SAME"), QStringLiteral("Первая"), {}));
    addCollection(QStringLiteral("b.db"), collection(QStringLiteral("SAME"), QStringLiteral("Вторая"), {}));
    QCOMPARE(start(), std::nullopt);
    // Both files are listed, but ProdDict keeps a single entry for the shared UIN.
    QCOMPARE(m_app->ui()->model(Section::Collections)->rowCount(), 2);
    QCOMPARE(m_app->context().ProdDict.size(), 1);
    QVERIFY(!shown("pbSeries"));
    QVERIFY(!shown("pbDBList"));
    // Only the prefix is checked, because which of the two is opened is not fixed.
    QVERIFY(m_app->mainWindow()->windowTitle().startsWith(QString::fromUtf8("Ловента (версия 4.8): ")));
    QSettings settings;
    settings.beginGroup(QStringLiteral("settings/prpath"));
    QCOMPARE(settings.childKeys(), QStringList{QStringLiteral("SAME")});
    // The one registered path matches the one ProdDict kept, whichever that is.
    QCOMPARE(settings.value(QStringLiteral("SAME")).toString(),
             m_app->context().ProdDict.value(QStringLiteral("SAME")).second);
}

void TestStartup::brokenCollectionsAreSkipped()
{
    FixtureCollection goodOne = natureCollection();
    goodOne.product.Uin = QStringLiteral("G");
    goodOne.product.Name = QString::fromUtf8("Хорошая");
    const QString good = addCollection(QStringLiteral("good.db"), goodOne);
    // A default FixtureCollection has no product row.
    const QString empty = addCollection(QStringLiteral("noproduct.db"), FixtureCollection());
    QFile junk(m_dir->filePath(QStringLiteral("dbs/junk.db")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // Plain text under a .db name, so it is not a database.
    junk.write("this is not a database at all, just some text that is long enough");
    junk.close();
    QSettings settings;
    // gone.db is never created.
    settings.setValue(QStringLiteral("settings/prpath/GONE"), m_dir->filePath(QStringLiteral("gone.db")));
    settings.setValue(QStringLiteral("settings/prpath/G"), good);
    settings.setValue(QStringLiteral("settings/prpath/E"), empty);
    settings.setValue(QStringLiteral("settings/prpath/J"), junk.fileName());
    settings.sync();

    // Each broken one is named on standard error; the one that is gone is only dropped.
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(empty + QStringLiteral(": no product row")));
    QTest::ignoreMessage(QtWarningMsg,
                         qUtf8Printable(junk.fileName() + QStringLiteral(": file is not a database")));
    QCOMPARE(start(), std::nullopt);
    QVERIFY(m_messages.isEmpty());
    // Of the four registered collections only G is used, and no box is shown.
    QCOMPARE(m_app->context().ProdDict.keys(), QStringList{QStringLiteral("G")});
    QCOMPARE(m_app->mainWindow()->windowTitle(), QString::fromUtf8("Ловента (версия 4.8): Хорошая"));
    QSettings after;
    after.beginGroup(QStringLiteral("settings/prpath"));
    // All three broken or missing registrations are removed from settings.
    QCOMPARE(after.childKeys(), QStringList{QStringLiteral("G")});
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("title");
    // "@dir" stands for the temporary folder's path in the argument and in the expected warning.
    QTest::addColumn<QString>("said"); // on standard error, "@dir" for the folder
    // The window title shown when no collection is opened.
    const QString start = QString::fromUtf8("Ловента. (версия 4.8)");
    // A bare UIN opens the collection registered under it.
    QTest::newRow("collection UIN") << QStringLiteral("B")
                                    << QString::fromUtf8("Ловента (версия 4.8): Бабочки") << QString();
    QTest::newRow("neither path nor UIN") << QStringLiteral("nonsense") << start << QString();
    // Opened as a scenario file, which it is not.
    QTest::newRow("existing path that is also no UIN")
        << QStringLiteral("@dir") << start << QStringLiteral("@dir: is not a regular file");
}

void TestStartup::commandLine()
{
    QFETCH(QString, argument);
    QFETCH(QString, title);
    QFETCH(QString, said);
    addCollection(QStringLiteral("a.db"),
                  collection(QStringLiteral("A"), QStringLiteral("Азбука"), QStringLiteral("С")));
    addCollection(QStringLiteral("b.db"),
                  collection(QStringLiteral("B"), QStringLiteral("Бабочки"), QStringLiteral("С")));
    // Puts the real temporary folder path in place of "@dir" in both strings.
    argument.replace(QStringLiteral("@dir"), m_dir->path());
    said.replace(QStringLiteral("@dir"), m_dir->path());
    if (!said.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(said));
    QCOMPARE(start({argument}), std::nullopt);
    QCOMPARE(m_app->mainWindow()->windowTitle(), title);
}

// A scenario double-clicked in a file manager reaches the program as its argument.
void TestStartup::commandLineOpensScenario()
{
    addCollection(QStringLiteral("a.db"), collection(QStringLiteral("A"), QStringLiteral("Азбука"), {}));
    const QString path = m_dir->filePath(QString::fromUtf8("урок.scns"));
    // A scenario holding one record with three fields.
    const ScnsValue title(
        ScnsValue::List{ScnsValue(2), ScnsValue(QStringLiteral("t")), ScnsValue(QStringLiteral("Титр"))});
    QVERIFY(ScnsStream::writeFile(path, ScnsValue(ScnsValue::List{title})).ok());
    QCOMPARE(start({path}), std::nullopt);
    // The argument is taken as the scenario file name, and its one record is loaded.
    QCOMPARE(m_app->ui()->scnFileName(), path);
    QCOMPARE(m_app->ui()->scenario()->model()->rowCount(), 1);
    // The dock shows the file's base name without the .scns suffix.
    QCOMPARE(m_app->mainWindow()->findChild<QDockWidget *>(QStringLiteral("scenseDockWidget"))->windowTitle(),
             QString::fromUtf8("Сценарий: урок"));
}

void TestStartup::missingForm()
{
    // Only this test folder's form is removed.
    QFile::remove(m_dir->filePath(QStringLiteral("MediaEditorMain4.ui")));
    addCollection(QStringLiteral("a.db"), collection(QStringLiteral("A"), QStringLiteral("Азбука"), {}));
    QTest::ignoreMessage(QtWarningMsg,
                         qUtf8Printable(QStringLiteral("cannot load the main window form ") +
                                        m_dir->filePath(QStringLiteral("MediaEditorMain4.ui"))));
    // Without the form, start returns 1 after one critical box that names the file.
    QCOMPARE(start(), std::optional<int>(1));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QVERIFY(m_messages.first().text.contains(QStringLiteral("MediaEditorMain4.ui")));
}

void TestStartup::formLacksAnObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("named");
    // named is how the program reports the object: its name, then its type in brackets.
    QTest::newRow("the library's count")
        << QStringLiteral("labItmCount") << QStringLiteral("labItmCount (QLabel)");
    QTest::newRow("a step button of the player's panel")
        << QStringLiteral("nextScnButton_2") << QStringLiteral("nextScnButton_2 (QAbstractButton)");
}

// A form that lacks an object the program uses names it in the one box, and the program ends
// before any pane is built on it.
void TestStartup::formLacksAnObject()
{
    QFETCH(QString, name);
    QFETCH(QString, named);
    const QString path = m_dir->filePath(QStringLiteral("MediaEditorMain4.ui"));
    QFile original(QCoreApplication::applicationDirPath() + QStringLiteral("/MediaEditorMain4.ui"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray form = original.readAll();
    // The exact attribute, for example name="labItmCount"; the count check below makes sure it
    // marks exactly one object.
    const QByteArray attribute = "name=\"" + name.toLatin1() + '"';
    QCOMPARE(form.count(attribute), 1);
    // Renaming it, for example to labItmCount_gone, leaves the form without the object the program
    // looks for.
    form.replace(attribute, "name=\"" + name.toLatin1() + "_gone\"");
    // The folder's entry is removed before the changed form is written in its place.
    QFile::remove(path);
    QVERIFY(writeFixtureFile(path, form));
    addCollection(QStringLiteral("a.db"), collection(QStringLiteral("A"), QStringLiteral("Азбука"), {}));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("the form lacks ") + named));
    QCOMPARE(start(), std::optional<int>(1));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_messages.first().text, QString::fromUtf8("В файле окна программы\n") +
                                          QDir::toNativeSeparators(path) +
                                          QString::fromUtf8("\nнет нужных элементов:\n") + named +
                                          QString::fromUtf8("\n\nПереустановите программу."));
    // ui() is null, so no pane was built on the broken form.
    QVERIFY(!m_app->ui());
}

void TestStartup::missingDataFile_data()
{
    QTest::addColumn<QStringList>("files"); // all in one folder
    QTest::addColumn<QStringList>("said");  // on standard error for each file, %1 for its path
    const QString text = QStringLiteral("fonts/NotoSans-Regular.ttf");
    const QString icons = QStringLiteral("fonts/materialdesignicons-webfont.ttf");
    // A missing dark style sheet is reported twice, once as an unreadable file and once as a style
    // sheet.
    QTest::newRow("dark style sheet")
        << QStringList{QStringLiteral("css/QTDark.css")}
        << QStringList{QStringLiteral("cannot read %1"), QStringLiteral("cannot read the style sheet %1")};
    QTest::newRow("text font") << QStringList{text} << QStringList{QStringLiteral("cannot read %1")};
    QTest::newRow("icon font") << QStringList{icons} << QStringList{QStringLiteral("cannot read %1")};
    // Each missing font gives its own warning, but both share one box.
    QTest::newRow("both fonts") << QStringList{text, icons} << QStringList{QStringLiteral("cannot read %1")};
}

void TestStartup::missingDataFile()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, said);
    // The data folders are links to the build's; make the one in question a real folder that
    // lacks the files.
    const QString folder = files.first().section(QLatin1Char('/'), 0, 0);
    // Where the folder's link points, so its other files can be linked back.
    const QString original = QFileInfo(m_dir->filePath(folder)).symLinkTarget();
    QVERIFY(QFile::remove(m_dir->filePath(folder)));
    QVERIFY(QDir(m_dir->path()).mkdir(folder));
    const QStringList entries = QDir(original).entryList(QDir::Files);
    for (const QString &name : entries) {
        // Every file except the listed ones is linked again, so only those are missing.
        if (!files.contains(folder + QLatin1Char('/') + name))
            QVERIFY(QFile::link(original + QLatin1Char('/') + name,
                                m_dir->filePath(folder + QLatin1Char('/') + name)));
    }
    addCollection(QStringLiteral("a.db"), collection(QStringLiteral("A"), QStringLiteral("Азбука"), {}));

    // Every expected line is registered for every missing file, so the style sheet row expects two
    // lines.
    for (const QString &file : qAsConst(files)) {
        for (const QString &line : qAsConst(said))
            QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(line.arg(m_dir->filePath(file))));
    }
    QCOMPARE(start(), std::nullopt);
    QCOMPARE(m_messages.size(), 1);
    // Missing data files produce a single warning box, not a critical one, and start-up goes on.
    QCOMPARE(m_messages.first().icon, QMessageBox::Warning);
    // One box names every file that is missing.
    for (const QString &file : qAsConst(files))
        QVERIFY2(m_messages.first().text.contains(m_dir->filePath(file)),
                 qPrintable(m_messages.first().text));
    // The program still opens the collection.
    QCOMPARE(m_app->mainWindow()->windowTitle(), QString::fromUtf8("Ловента (версия 4.8): Азбука"));
}

void TestStartup::sectionHeaders_data()
{
    // section is the stack index. count is the label text: shown/total, or the total alone.
    // searchShown tells whether the search row is visible.
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("searchShown");
    QTest::newRow("video") << 0 << QString::fromUtf8("Видеофрагменты") << QStringLiteral("3/3") << true;
    QTest::newRow("audio, empty") << 1 << QString::fromUtf8("Звуковые фрагменты") << QStringLiteral("0/0")
                                  << true;
    QTest::newRow("images") << 2 << QString::fromUtf8("Изображения") << QStringLiteral("1/1") << true;
    // The films section shows its count alone and hides the search row.
    QTest::newRow("films count alone") << 3 << QString::fromUtf8("Фильмы") << QStringLiteral("2") << false;
    QTest::newRow("titles") << 4 << QString::fromUtf8("Титры") << QStringLiteral("1/1") << true;
    QTest::newRow("questions") << 5 << QString::fromUtf8("Вопросы") << QStringLiteral("1/1") << true;
    QTest::newRow("html, empty") << 6 << QStringLiteral("HTML") << QStringLiteral("0/0") << true;
    QTest::newRow("collections") << 7 << QString::fromUtf8("Выпуски") << QStringLiteral("1/1") << true;
    QTest::newRow("series") << 8 << QString::fromUtf8("Серии") << QStringLiteral("1/1") << false;
}

void TestStartup::sectionHeaders()
{
    QFETCH(int, section);
    QFETCH(QString, title);
    QFETCH(QString, count);
    QFETCH(bool, searchShown);
    addCollection(QStringLiteral("one.db"), natureCollection());
    QCOMPARE(start(), std::nullopt);
    // Collections stay hidden until their series is chosen.
    QListView *seriesView = m_app->ui()->library()->view(Section::Series);
    seriesView->selectionModel()->select(m_app->ui()->model(Section::Series)->index(0, 0),
                                         QItemSelectionModel::Select);
    // Selecting the series and filtering makes its collection visible, so that section reads 1/1.
    m_app->ui()->lviewFilter();
    // Switching by the stacked widget, as the remote control does, runs the same header code.
    m_app->ui()->library()->stack()->setCurrentIndex(section);
    QCOMPARE(m_app->ui()->getCurMediaIdx(), section);
    QCOMPARE(text("labRazdelName"), title);
    QCOMPARE(text("labItmCount"), count);
    QCOMPARE(!m_app->mainWindow()->findChild<QWidget *>(QStringLiteral("SearchLayout"))->isHidden(),
             searchShown);
    // The section's button is checked as well.
    QVERIFY(m_app->ui()->library()->button(section)->isChecked());
}

void TestStartup::dragCarriesWholeRecord()
{
    addCollection(QStringLiteral("one.db"), natureCollection());
    QCOMPARE(start(), std::nullopt);
    for (int section : {Section::Video, Section::Images, Section::Questions}) {
        QStandardItemModel *source = m_app->ui()->model(section);
        const QModelIndex index = source->index(0, 0);
        std::unique_ptr<QMimeData> mime(source->mimeData({index}));
        QStandardItemModel target;
        // Dropped into a plain QStandardItemModel, so the check does not depend on any scenario
        // code.
        QVERIFY(target.dropMimeData(mime.get(), Qt::CopyAction, 0, 0, QModelIndex()));
        QCOMPARE(target.rowCount(), 1);
        const QMap<int, QVariant> sent = source->itemData(index);
        const QMap<int, QVariant> got = target.itemData(target.index(0, 0));
        // Every role survives the drop. Values are compared directly, except the icon, which is
        // compared as an image below.
        QCOMPARE(got.keys(), sent.keys());
        for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
            if (it.key() != Qt::DecorationRole)
                QCOMPARE(got.value(it.key()), it.value());
        }
        // The thumbnail comes along as the same picture, not as an empty icon.
        const QIcon sentIcon = qvariant_cast<QIcon>(sent.value(Qt::DecorationRole));
        const QIcon gotIcon = qvariant_cast<QIcon>(got.value(Qt::DecorationRole));
        QCOMPARE(gotIcon.isNull(), sentIcon.isNull());
        // Both icons are drawn at 250 x 150 and compared pixel by pixel.
        QCOMPARE(gotIcon.pixmap(QSize(250, 150)).toImage(), sentIcon.pixmap(QSize(250, 150)).toImage());
        // A question may have no thumbnail; the other sections must carry one.
        if (section != Section::Questions)
            QVERIFY(!gotIcon.isNull());
        QCOMPARE(target.item(0)->flags(), source->item(0)->flags());
        // The drag copies: the source keeps its 3 videos or its single item.
        QCOMPARE(source->rowCount(), section == Section::Video ? 3 : 1);
    }
}

void TestStartup::quitActionEndsWithZero()
{
    addCollection(QStringLiteral("one.db"), collection(QStringLiteral("U1"), QStringLiteral("Н"), {}));
    QCOMPARE(start(), std::nullopt);
    auto *quit = m_app->mainWindow()->findChild<QAction *>(QStringLiteral("closeAppAction"));
    // The zero-delay timer fires once exec has started the event loop, so the quit action ends
    // that loop and exec returns 0.
    QTimer::singleShot(0, quit, &QAction::trigger);
    QCOMPARE(m_app->exec(), 0);
}

// Expands to the test executable's main for this class.
LOVENTA_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
