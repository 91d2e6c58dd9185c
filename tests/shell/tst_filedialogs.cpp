/*
 * Checks that each command which asks the scenario window for a file gets a file dialog whose name
 * filters offer the right files. initTestCase must run first: it starts the window and fills a
 * temporary folder with one file per fixture name, and init resets the window before each row.
 * requestOf runs a command and takes the single FileRequest the window recorded. The test builds
 * the program's own dialog from that request, points it at the folder, selects one filter and
 * compares the names the dialog's list then offers.
 */
#include <QAction>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "testmain.h"

namespace {

// One file of every extension a teacher may hand the program, one in capitals, and a few it
// does not take.
const char *const fixtureFiles[] = {
    "lesson.scns", "a.mp4", "a.m4v", "a.avi",  "a.mpg", "a.mkv",  "a.mov", "a.webm",    "a.flv",
    "a.ts",        "a.vob", "a.mp3", "a.ogg",  "a.wav", "a.m4a",  "a.png", "a.jpg",     "a.tif",
    "a.svg",       "a.bmp", "a.gif", "a.jpeg", "a.txt", "a.html", "notes", "CLIP.WEBM",
};

// The sorted names of every fixture file, which is what the "all files" filter is expected to
// list.
QStringList allFiles()
{
    QStringList names;
    for (const char *name : fixtureFiles)
        names << QString::fromLatin1(name);
    names.sort();
    return names;
}

// Splits a space-separated list, skipping empty parts, and sorts it so comparisons do not depend
// on order.
QStringList sorted(const char *names)
{
    QStringList list = QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

// The files the dialog's file list offers in its folder, by name.
QStringList listed(QFileDialog *dialog)
{
    // Without a list view or model the result is a single marker entry, so the comparison fails
    // and prints something readable.
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    if (!view || !view->model())
        return {QStringLiteral("no file list")};
    const QAbstractItemModel *model = view->model();
    // Rows are counted under the view's root index, which is the dialog's current folder, not the
    // top of the model.
    const QModelIndex folder = view->rootIndex();
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex file = model->index(row, 0, folder);
        // A file the name filter rejects may stay in the model as a hidden or disabled row, so
        // only rows that are visible and enabled count.
        if (!view->isRowHidden(row) && (model->flags(file) & Qt::ItemIsEnabled))
            names << file.data().toString();
    }
    names.sort();
    return names;
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsWhatItNames_data();
    void listsWhatItNames();

private:
    // Runs what the trigger names and returns the file dialog it asked for.
    std::optional<FileRequest> requestOf(const QString &trigger);

    ScenarioWindow m_window;
    QTemporaryDir m_files;
};

void TestFileDialogs::initTestCase()
{
    QVERIFY(m_window.start());
    for (const char *name : fixtureFiles)
        QVERIFY(writeFixtureFile(m_files.filePath(QString::fromLatin1(name)), "x"));
}

void TestFileDialogs::init()
{
    m_window.reset();
}

std::optional<FileRequest> TestFileDialogs::requestOf(const QString &trigger)
{
    // Saving needs a scenario to save, so the window is filled with one entry first.
    if (trigger == QLatin1String("saveAsScnAction"))
        m_window.fill({QStringLiteral("s1")});
    // Needs a selected slot holding a picture: one file slot for a.png is inserted at row 0, that
    // row is selected, and its edit is run.
    if (trigger == QLatin1String("edit picture")) {
        std::vector<std::unique_ptr<QStandardItem>> picture;
        picture.push_back(SlotBuilder::fileSlot(m_files.filePath(QStringLiteral("a.png")), 3));
        {
            // The block ends the operation returned by begin before the row is selected.
            auto operation = m_window.pane()->editor()->begin();
            m_window.pane()->editor()->insertSlots(0, std::move(picture), QStringLiteral("fill"));
        }
        m_window.select({0});
        m_window.view()->editActScript();
    } else if (trigger.startsWith(QLatin1Char('F'))) {
        // "F6" gives Key_F1 + 6 - 1, which is Key_F6, because Qt numbers the function keys
        // consecutively.
        QTest::keyClick(m_window.window(), Qt::Key(Qt::Key_F1 + trigger.mid(1).toInt() - 1));
    } else {
        // Any other trigger is the object name of a QAction in the window.
        m_window.child<QAction>(trigger.toLatin1().constData())->trigger();
    }
    // Exactly one request must be recorded; none or several returns nothing, and the test's
    // QVERIFY then fails.
    if (m_window.fileRequests.size() != 1)
        return std::nullopt;
    return m_window.fileRequests.first();
}

void TestFileDialogs::listsWhatItNames_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("filterName");
    QTest::addColumn<QStringList>("files");

    const QString scenarios = QString::fromUtf8("Сценарии (*.scns)");
    const QString video = QString::fromUtf8("Видео (*.mp4 *.m4v *.avi *.mpg *.mkv *.mov *.webm *.flv)");
    const QString sound = QString::fromUtf8("Звуковые файлы (*.mp3 *.ogg *.wav *.m4a)");
    const QString pictures = QString::fromUtf8("Файлы изображений (*.png *.jpg *.tif *.svg *.bmp *.gif)");
    const QString everything = QString::fromUtf8("Все файлы (*)");
    const QStringList videoFiles = sorted("a.mp4 a.m4v a.avi a.mpg a.mkv a.mov a.webm a.flv CLIP.WEBM");
    const QStringList soundFiles = sorted("a.mp3 a.ogg a.wav a.m4a");
    const QStringList pictureFiles = sorted("a.png a.jpg a.tif a.svg a.bmp a.gif");

    QTest::newRow("open scenario") << "openScnsAction" << 0 << scenarios
                                   << QStringList{QStringLiteral("lesson.scns")};
    QTest::newRow("open scenario, toolbar")
        << "actionOpen" << 0 << scenarios << QStringList{QStringLiteral("lesson.scns")};
    QTest::newRow("save scenario") << "saveAsScnAction" << 0 << scenarios
                                   << QStringList{QStringLiteral("lesson.scns")};
    QTest::newRow("add video") << "addVideoAction" << 0 << video << videoFiles;
    QTest::newRow("add video, all files") << "addVideoAction" << 1 << everything << allFiles();
    QTest::newRow("add video, F6") << "F6" << 0 << video << videoFiles;
    QTest::newRow("add sound") << "actionaddAudio" << 0 << sound << soundFiles;
    QTest::newRow("add sound, all files") << "F7" << 1 << everything << allFiles();
    QTest::newRow("add pictures") << "addImageAction" << 0 << pictures << pictureFiles;
    QTest::newRow("add pictures, all files") << "actionaddImages" << 1 << everything << allFiles();
    QTest::newRow("another picture for a slot") << "edit picture" << 0 << pictures << pictureFiles;
}

void TestFileDialogs::listsWhatItNames()
{
    QFETCH(QString, trigger);
    QFETCH(int, filter);
    QFETCH(QString, filterName);
    QFETCH(QStringList, files);

    const std::optional<FileRequest> request = requestOf(trigger);
    QVERIFY(request);
    // The program's own dialog for the request, in a folder of one file of every kind.
    const std::unique_ptr<QFileDialog> dialog = MessageSeam::fileDialog(nullptr, *request);
    // The non-native dialog is required, because listed() inspects its widgets.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(m_files.path());
    const QStringList filters = dialog->nameFilters();
    // On failure the message shows every filter the dialog has.
    QVERIFY2(filter < filters.size(), qPrintable(filters.join(QStringLiteral(" | "))));
    QCOMPARE(filters.at(filter), filterName);
    // Only OpenMany requests carry a second, all-files filter. For example, "add video, all files"
    // selects index 1, "Все файлы (*)".
    QCOMPARE(filters.size(), request->mode == FileRequest::OpenMany ? 2 : 1);
    dialog->selectNameFilter(filters.at(filter));
    dialog->show();
    // QTRY_COMPARE retries because the folder's contents load after the dialog is shown.
    QTRY_COMPARE(listed(dialog.get()), files);
}

LOVENTA_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
