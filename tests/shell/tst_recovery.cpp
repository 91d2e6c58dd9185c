/*
 * Checks the recovery copy that a running window keeps for unsaved changes. The copy must appear
 * only after a change, must hold every slot and the scenario's file name, and must be written
 * whole with no temporary file left beside it. It must also disappear once nothing unsaved
 * remains: after a save, an undo back to the file, a new or opened scenario, or the window or
 * program closing. One shared ScenarioWindow serves every test; init brings it back to a settled,
 * unchanged state, and copyOnDisk waits for queued disk work before it looks.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QUndoStack>
#include <QtTest>

#include "collectionfixture.h"
#include "scenario/disk/scenariorecovery.h"
#include "scenario/disk/slotrecords.h"
#include "scenario/file/recoveryfile.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"

using Value = ScnsValue;
using List = ScnsValue::List;

// The recovery copy in the real window: written shortly after a change, whole, and gone once
// nothing is left unsaved.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyHoldsTheWholeScenario();
    void copyFollowsTheChanges_data();
    void copyFollowsTheChanges();

private:
    // The copy on disk once every write and removal started so far is done.
    bool copyOnDisk();
    // The window's own recovery object, so each check sees the copy path and signals of the
    // scenario under test.
    ScenarioRecovery *recovery() const { return m_window.ui()->recovery(); }

    // One window shared by every test function; init resets it rather than building a new one.
    ScenarioWindow m_window;
    // Holds the scenario files the tests write and open, apart from the window's data folder.
    QTemporaryDir m_dir;
};

void TestRecovery::initTestCase()
{
    // The two fixture files are what addFiles later turns into slots: the page's title and the
    // note's text become the expected record contents.
    QVERIFY(m_window.start());
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFixtureFile(m_window.file(QStringLiteral("page.html")),
                             "<html><head><title>Страница</title></head><body>x</body></html>"));
    QVERIFY(writeFixtureFile(m_window.file(QStringLiteral("note.txt")), "Текст титра"));
    // The copies live in the window's own data folder.
    QVERIFY(recovery()->copyPath().startsWith(m_window.dataHome() + QLatin1Char('/')));
}

void TestRecovery::init()
{
    // Waits, for up to four minutes, until the window has settled before each test, since the
    // first start may load collections for a long time.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    m_window.reset();
    // Pending writes or removals from the previous test must finish before the check that no copy
    // is left.
    recovery()->waitForDisk();
    QVERIFY(!copyOnDisk());
}

void TestRecovery::cleanup()
{
    // The close rows hide the window, so it is shown again for the next test.
    m_window.window()->show();
}

bool TestRecovery::copyOnDisk()
{
    // Without this wait, a write or removal still queued would make the file's presence depend on
    // timing.
    recovery()->waitForDisk();
    return QFileInfo::exists(recovery()->copyPath());
}

// Every slot is in the copy, the ones a scenario file cannot hold and the placeholders of
// collections this machine lacks included, with the file the scenario belongs to.
void TestRecovery::copyHoldsTheWholeScenario()
{
    const QString path = m_dir.filePath(QString::fromUtf8("урок.scns"));
    // Three kinds of record the file format carries, led by 0, 1 and 3; the copy must give each of
    // them back unchanged.
    const List records{
        Value(List{Value(0), Value(QStringLiteral("U1")), Value(1), Value(QStringLiteral("V1")),
                   Value(QString::fromUtf8("Кошка"))}),
        Value(List{Value(0), Value(QStringLiteral("U9")), Value(4), Value(QStringLiteral("T3")),
                   Value(QString::fromUtf8("Чужой титр"))}),
        Value(List{Value(1), Value(m_window.file(QStringLiteral("one.mp4"))), Value(1),
                   Value(QStringLiteral("one"))}),
        Value(List{Value(3), Value(1), Value(QStringLiteral("2+2?")),
                   Value::fromTextList({QStringLiteral("4")}), Value::fromTextList({QStringLiteral("4")})}),
    };
    QVERIFY(ScnsStream::writeFile(path, Value(records)).ok());
    QVERIFY(m_window.ui()->openScn(path));
    // Opening a file leaves nothing unsaved, so no copy may exist yet.
    QVERIFY(!copyOnDisk());
    QSignalSpy written(recovery(), &ScenarioRecovery::copyWritten);
    // Adding the two files is the change that makes the window write its copy.
    m_window.pane()->dialogs()->addFiles(
        {m_window.file(QStringLiteral("page.html")), m_window.file(QStringLiteral("note.txt"))});
    // The copy is written some time after the change, so the test waits for the signal rather than
    // reading at once.
    QVERIFY(written.wait(5000));

    const RecoveryFile::ReadResult read = RecoveryFile::read(recovery()->copyPath());
    QVERIFY2(read.ok(), qPrintable(read.detail));
    QCOMPARE(read.content.fileName, path);
    // The opened records come first, unchanged, and then the two added files in the order given to
    // addFiles.
    List expected = records;
    expected.push_back(
        RecoveryFile::htmlRecord(m_window.file(QStringLiteral("page.html")), QString::fromUtf8("Страница")));
    // A plain-text file becomes a record led by 2, with the path and then the file's text.
    expected.push_back(Value(List{Value(2), Value(m_window.file(QStringLiteral("note.txt"))),
                                  Value(QString::fromUtf8("Текст титра"))}));
    // Compared by encoding, so both the order and every field of every record must match.
    QCOMPARE(ScnsStream::encode(Value(read.content.records)), ScnsStream::encode(Value(expected)));
    // Written whole under its own name: nothing half-written is left beside it.
    QStringList entries =
        QDir(QFileInfo(recovery()->copyPath()).path()).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    const QString base = QFileInfo(recovery()->copyPath()).completeBaseName();
    // Exactly the lock and the copy, both named after the copy's base name.
    QCOMPARE(entries, (QStringList{base + QStringLiteral(".lock"), base + QStringLiteral(".scns")}));
}

void TestRecovery::copyFollowsTheChanges_data()
{
    // then names what happens after the first change; kept says whether the copy must still be
    // there afterwards.
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("kept");
    QTest::newRow("saved") << "save" << false;
    QTest::newRow("undone back to the file") << "undo" << false;
    QTest::newRow("changed once more") << "change" << true;
    QTest::newRow("a new scenario, changes not saved") << "new" << false;
    QTest::newRow("another scenario opened") << "open" << false;
    QTest::newRow("the window closed, changes not saved") << "close" << false;
    // The value ends in "save", so the save question is answered with Save, and closing goes
    // ahead.
    QTest::newRow("the window closed, changes saved") << "close, save" << false;
    // Cancel stops the close, so the change stays unsaved and the copy stays.
    QTest::newRow("closing cancelled") << "close, cancel" << true;
    QTest::newRow("the quit action, changes not saved") << "quit" << false;
}

void TestRecovery::copyFollowsTheChanges()
{
    QFETCH(QString, then);
    QFETCH(bool, kept);
    const QString path = m_dir.filePath(QStringLiteral("follow.scns"));
    // The file holds one record, "a"; appending "b" makes the one unsaved change.
    QVERIFY(ScnsStream::writeFile(path, Value(List{Value(List{Value(2), Value(QStringLiteral("a")),
                                                              Value(QStringLiteral("a"))})}))
                .ok());
    QVERIFY(m_window.ui()->openScn(path));
    m_window.append(QStringLiteral("b"));
    QSignalSpy written(recovery(), &ScenarioRecovery::copyWritten);
    QVERIFY(written.wait(5000));
    QVERIFY(copyOnDisk());

    // The answer is chosen by the row's suffix, so "save" and "close, save" give Save, "close,
    // cancel" gives Cancel, and every other row gives Discard.
    const QMessageBox::StandardButton answer = then.endsWith(QLatin1String("save")) ? QMessageBox::Save
                                               : then.endsWith(QLatin1String("cancel"))
                                                   ? QMessageBox::Cancel
                                                   : QMessageBox::Discard;
    MessageSeam::setAnswerer([answer](const MessageRequest &request) {
        // Any box that does not offer the chosen button gets OK instead.
        return request.buttons.testFlag(answer) ? answer : QMessageBox::Ok;
    });
    // Any file the actions ask for is this same file, so saving writes back to it and opening
    // reopens it.
    m_window.chosenFiles = QStringList{path};
    if (then == QLatin1String("save")) {
        QVERIFY(m_window.ui()->saveScn());
    } else if (then == QLatin1String("undo")) {
        m_window.pane()->undoAction()->trigger();
    } else if (then == QLatin1String("change")) {
        // Earlier signals are cleared, so the wait below sees only the write for "c".
        written.clear();
        m_window.append(QStringLiteral("c"));
        QVERIFY(written.wait(5000));
        const RecoveryFile::ReadResult read = RecoveryFile::read(recovery()->copyPath());
        // Three records: the file's "a" plus the appended "b" and "c".
        QCOMPARE(int(read.content.records.size()), 3);
    } else if (then == QLatin1String("new")) {
        m_window.child<QAction>("actionNew")->trigger();
    } else if (then == QLatin1String("open")) {
        m_window.child<QAction>("actionOpen")->trigger();
    } else if (then.startsWith(QLatin1String("close"))) {
        // close returns true only when the close is accepted, which is exactly when the copy must
        // go.
        QCOMPARE(m_window.window()->close(), !kept);
    } else {
        m_window.child<QAction>("closeAppAction")->trigger();
    }
    // Runs after any removal started by the step above has finished, because copyOnDisk waits for
    // the disk first.
    QCOMPARE(copyOnDisk(), kept);
}

LOVENTA_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
