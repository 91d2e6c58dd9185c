/*
 * Drives a live scenario window to check four things: every action that would drop unsaved slot
 * changes asks first, the answer decides what stays on screen and what reaches the disk, the
 * title's `*` mark matches the document's modified flag, and background length reads never hold up
 * writing. One ScenarioWindow is shared by all tests, and init resets it and rewrites lesson.scns
 * (a b) and other.scns (x) before each one. Dialogs never block: answerWith installs a MessageSeam
 * answerer that sorts requests into questions or plain messages. File dialogs take their result
 * from m_window.chosenFiles and are counted in m_window.fileRequests.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "scenario/disk/scnspacking.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "shell/remotecommands.h"
#include "store/itemroles.h"
#include "testmain.h"

using Value = ScnsValue;
using List = ScnsValue::List;

namespace {

// How a test answers the question before unsaved changes go; a failing save answers «Сохранить»
// for a scenario whose file cannot be written.
enum class Answer { Save, DontSave, Cancel, FailingSave };

// Splits UTF-8 text on single spaces and drops empty parts, so words("a b c") gives three names
// and words("") gives an empty list.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Builds one three-element record per name, with the name as its last element, which is the
// element namesIn reads back.
List titles(const QStringList &names)
{
    List records;
    for (const QString &name : names)
        records.push_back(Value(List{Value(2), Value(name), Value(name)}));
    return records;
}

// Collects the text of the last element of each record in the file, so a file written from
// titles(words("a b")) reads back as a, b.
QStringList namesIn(const QString &path)
{
    QStringList names;
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    for (const Value &record : read.value.list())
        names << record.list().back().text();
    return names;
}

} // namespace

// Registering Answer as a metatype lets it serve as a QTest data column read by QFETCH.
Q_DECLARE_METATYPE(Answer)

class TestUnsavedChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void askBeforeDropping_data();
    void askBeforeDropping();
    void questionNamesTheScenario_data();
    void questionNamesTheScenario();
    void enterKeepsTheLesson();
    void pagesAreNamedInTheQuestion();
    void exitNeverAsks();
    void markFollowsTheFile_data();
    void markFollowsTheFile();
    void nothingWaitsForLengths_data();
    void nothingWaitsForLengths();

private:
    // The lesson a b, opened from its file, then changed to a b c when modified is set.
    void openLesson(bool modified);
    // Installs the answerer used by every dialog after this call, replacing any earlier one.
    void answerWith(Answer answer);
    QString lesson() const { return m_dir.filePath(QStringLiteral("lesson.scns")); }
    QString other() const { return m_dir.filePath(QStringLiteral("other.scns")); }

    // Shared by every test function, so state carried between them is cleared by init and cleanup
    // rather than by construction.
    ScenarioWindow m_window;
    // Holds lesson.scns, other.scns and the regular file "plain", which is used to make writes
    // fail.
    QTemporaryDir m_dir;
    // Every request that offered a Discard button, meaning each unsaved-changes question, in the
    // order asked.
    QList<MessageRequest> m_questions;
};

// Runs once: starts the window and prepares the media files that the tests add as slots.
void TestUnsavedChanges::initTestCase()
{
    QVERIFY(m_window.start());
    QVERIFY(m_dir.isValid());
    // "plain" is a regular file, so any path under it fails to write with "Not a directory";
    // askBeforeDropping relies on this for its failing save.
    QVERIFY(writeFixtureFile(m_dir.filePath(QStringLiteral("plain")), "a file, not a folder"));
    // The page's title, Страница, is the name pagesAreNamedInTheQuestion expects in the question.
    QVERIFY(writeFixtureFile(m_window.file(QStringLiteral("page.html")),
                             "<html><head><title>Страница</title></head><body>x</body></html>"));
    QVERIFY(writeFixtureFile(m_window.file(QStringLiteral("photo.jpeg")), "jpeg"));
    // Four 1.5-long sounds; an empty string from makeMedia means the file was made, and
    // nothingWaitsForLengths adds all four at once.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(makeMedia(m_window.file(QStringLiteral("tone%1.ogg").arg(i)), 1.5), QString());
}

void TestUnsavedChanges::init()
{
    // Waits up to four minutes for the window to settle before resetting it, so work started by
    // the previous test cannot land in this one.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    m_window.reset();
    m_questions.clear();
    // Rewrites both files every time, because saving tests change lesson.scns and each test
    // expects a b on disk at the start.
    QVERIFY(ScnsStream::writeFile(lesson(), Value(titles(words("a b")))).ok());
    QVERIFY(ScnsStream::writeFile(other(), Value(titles(words("x")))).ok());
}

void TestUnsavedChanges::cleanup()
{
    // The close rows of askBeforeDropping hide the window, and later tests expect it shown.
    m_window.window()->show();
}

void TestUnsavedChanges::cleanupTestCase()
{
    // No length may still be read while the window is taken apart.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
}

// Opens lesson.scns (a b) and, when modified is set, appends slot c so the document differs from
// its file; the final check guards every test's starting state.
void TestUnsavedChanges::openLesson(bool modified)
{
    QVERIFY(m_window.ui()->openScn(lesson()));
    if (modified)
        m_window.append(QStringLiteral("c"));
    QCOMPARE(m_window.ui()->document()->isModified(), modified);
}

void TestUnsavedChanges::answerWith(Answer answer)
{
    // Requests without a Discard button are plain messages, such as the save error; they are
    // logged in m_window.messages and answered Ok.
    MessageSeam::setAnswerer([this, answer](const MessageRequest &request) {
        if (!request.buttons.testFlag(QMessageBox::Discard)) {
            m_window.messages << request;
            return QMessageBox::Ok;
        }
        m_questions << request;
        switch (answer) {
        case Answer::Save:
        // A failing save answers Save like Save does; the failure comes from the document's
        // unwritable file name, set by the test.
        case Answer::FailingSave:
            return QMessageBox::Save;
        case Answer::DontSave:
            return QMessageBox::Discard;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        }
        // Reached only for a value outside the four enumerators, and it then behaves like Cancel.
        return QMessageBox::Cancel;
    });
}

// 2 modified states × 6 actions × 4 answers gives 48 rows; the unmodified rows check that no
// question is asked whatever the answer would be.
void TestUnsavedChanges::askBeforeDropping_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Answer>("answer");
    const std::pair<Answer, const char *> answers[] = {{Answer::Save, "Сохранить"},
                                                       {Answer::DontSave, "Не сохранять"},
                                                       {Answer::Cancel, "Отмена"},
                                                       {Answer::FailingSave, "a failing save"}};
    for (bool modified : {true, false}) {
        for (const char *action : {"new", "open", "reload", "drop", "close", "quit"}) {
            for (const auto &answer : answers) {
                QTest::addRow("%s, %s, %s", modified ? "modified" : "unmodified", action, answer.second)
                    << modified << QString::fromLatin1(action) << answer.first;
            }
        }
    }
}

// Nothing that drops the slots' differences from the file does so without asking; what the
// teacher answers decides what stays on screen and what reaches the disk.
void TestUnsavedChanges::askBeforeDropping()
{
    QFETCH(bool, modified);
    QFETCH(QString, action);
    QFETCH(Answer, answer);
    openLesson(modified);
    // Only a modified document is ever saved, so an unmodified FailingSave row behaves like any
    // unmodified row.
    const bool failing = modified && answer == Answer::FailingSave;
    const QString badPath = m_dir.filePath(QStringLiteral("plain/lesson.scns"));
    if (failing) {
        // Points the document at a path under the regular file "plain", so the save fails; the
        // matching write warning is declared expected so it does not count against the test.
        m_window.ui()->document()->setFileName(badPath);
        QTest::ignoreMessage(
            QtWarningMsg,
            qUtf8Printable(badPath + QStringLiteral(": could not be written: Not a directory")));
    }
    // Captured before the action, because every row where the action does not go on expects this
    // name to remain, including badPath in the failing rows.
    const QString named = m_window.ui()->scnFileName();
    answerWith(answer);
    // Preset so that an open dialog, if one appears, returns other.scns without blocking.
    m_window.chosenFiles = QStringList{other()};
    QSignalSpy quit(m_window.ui(), &MainUi::quitRequested);

    bool closed = false;
    if (action == QLatin1String("new")) {
        m_window.child<QAction>("actionNew")->trigger();
    } else if (action == QLatin1String("open")) {
        m_window.child<QAction>("actionOpen")->trigger();
    } else if (action == QLatin1String("reload")) {
        m_window.child<QAbstractButton>("tbReloadScns")->click();
    } else if (action == QLatin1String("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other())});
        // The drop's result is checked only once the event loop runs, so the test waits either for
        // the question (modified) or for the new file name (unmodified).
        QVERIFY(m_window.drop(m_window.lowerHalf(0), &data));
        // The scenario opens once the drop is over.
        if (modified)
            QTRY_COMPARE(m_questions.size(), 1);
        else
            QTRY_COMPARE(m_window.ui()->scnFileName(), other());
    } else if (action == QLatin1String("close")) {
        closed = m_window.window()->close();
    } else {
        m_window.child<QAction>("closeAppAction")->trigger();
    }

    // Example: modified with Cancel or FailingSave gives goesOn false and saved false, so the
    // action is abandoned; unmodified with any answer gives goesOn true because nothing is asked.
    const bool goesOn = !modified || answer == Answer::Save || answer == Answer::DontSave;
    const bool saved = modified && answer == Answer::Save;
    QCOMPARE(m_questions.size(), modified ? 1 : 0);
    if (modified) {
        const MessageRequest &question = m_questions.first();
        QCOMPARE(question.title, QString::fromUtf8("Внимание!"));
        QCOMPARE(question.text, QString::fromUtf8("Сохранить изменения в сценарии «lesson»?"));
        QCOMPARE(question.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QCOMPARE(question.buttonTexts.value(QMessageBox::Save), QString::fromUtf8("Сохранить"));
        QCOMPARE(question.buttonTexts.value(QMessageBox::Discard), QString::fromUtf8("Не сохранять"));
        QCOMPARE(question.buttonTexts.value(QMessageBox::Cancel), QString::fromUtf8("Отмена"));
    }
    // A failed save says so, and nothing goes.
    QCOMPARE(m_window.messages.size(), failing ? 1 : 0);
    if (failing)
        QCOMPARE(m_window.messages.first().text,
                 QString::fromUtf8("Ошибка сохранения сценария! Попробуйте ещё раз."));
    // The open dialog comes only once the changes are settled.
    QCOMPARE(m_window.fileRequests.size(), action == QLatin1String("open") && goesOn ? 1 : 0);

    // Expected slots start as the open lesson; new empties them, open and drop show other.scns
    // (x), and reload shows whatever the file holds, which is a b c only after a Save answer.
    QStringList shown = modified ? words("a b c") : words("a b");
    QString file = named;
    if (goesOn) {
        if (action == QLatin1String("new")) {
            shown.clear();
            file.clear();
        } else if (action == QLatin1String("open") || action == QLatin1String("drop")) {
            shown = words("x");
            file = other();
        } else if (action == QLatin1String("reload")) {
            shown = saved ? words("a b c") : words("a b");
        }
    }
    QCOMPARE(m_window.names(), shown);
    QCOMPARE(m_window.ui()->scnFileName(), file);
    const bool stillModified = modified && !goesOn;
    // Close and quit do not clear the slots, so after Don't save on those two actions the document
    // keeps its changes and stays modified while the window closes or quit is signalled.
    QCOMPARE(m_window.ui()->document()->isModified(),
             stillModified || (modified && answer == Answer::DontSave &&
                               (action == QLatin1String("close") || action == QLatin1String("quit"))));
    // The `*` title suffix must match the flag in every row.
    QCOMPARE(m_window.title().endsWith(QLatin1Char('*')), m_window.ui()->document()->isModified());
    QCOMPARE(closed, action == QLatin1String("close") && goesOn);
    QCOMPARE(m_window.window()->isVisible(), !closed);
    QCOMPARE(quit.size(), action == QLatin1String("quit") && goesOn ? 1 : 0);

    // The lesson file changes only when Save was answered, and the failed write must leave nothing
    // at badPath.
    QCOMPARE(namesIn(lesson()), saved ? words("a b c") : words("a b"));
    QVERIFY(!QFileInfo::exists(badPath));
}

// An empty chosen value makes the save dialog return nothing, as if cancelled; "new" picks a file
// in the temporary folder, and the save appends .scns to that name.
void TestUnsavedChanges::questionNamesTheScenario_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("a lesson") << true << "" << QString::fromUtf8("Сохранить изменения в сценарии «lesson»?")
                              << true;
    QTest::newRow("without a file, named in the dialog")
        << false << "new" << QString::fromUtf8("Сохранить изменения в сценарии «без названия»?") << true;
    QTest::newRow("without a file, the dialog cancelled")
        << false << "" << QString::fromUtf8("Сохранить изменения в сценарии «без названия»?") << false;
}

// «Сохранить» runs the ordinary save: without a file it asks for one, and only a written file
// lets the new scenario come.
void TestUnsavedChanges::questionNamesTheScenario()
{
    QFETCH(bool, named);
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    QFETCH(bool, goesOn);
    openLesson(true);
    if (!named)
        m_window.ui()->document()->setFileName(QString());
    answerWith(Answer::Save);
    m_window.chosenFiles = chosen.isEmpty() ? QStringList() : QStringList{m_dir.filePath(chosen)};
    m_window.child<QAction>("actionNewScn")->trigger();
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(m_questions.first().text, text);
    QCOMPARE(m_window.fileRequests.size(), named ? 0 : 1);
    // 0 rows means the new scenario replaced the lesson; 3 means a b c stayed after the cancelled
    // file dialog.
    QCOMPARE(m_window.model()->rowCount(), goesOn ? 0 : 3);
    if (!chosen.isEmpty())
        QCOMPARE(namesIn(m_dir.filePath(chosen + QStringLiteral(".scns"))), words("a b c"));
}

// The question names the pages the file will not hold and says why; «Сохранить» then saves
// without asking about them again.
// The question as the teacher sees it: Enter, pressed without reading, saves.
void TestUnsavedChanges::enterKeepsTheLesson()
{
    openLesson(true);
    // An empty answerer lets a real QMessageBox appear, so the box's own default button is what
    // gets tested.
    MessageSeam::setAnswerer({});
    int pressed = 0;
    QTimer press;
    // Fires while trigger() is still inside the modal box's event loop and presses Return on it;
    // counting the presses shows exactly one box was shown.
    connect(&press, &QTimer::timeout, &press, [&pressed] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++pressed;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    press.start(20);
    m_window.child<QAction>("actionNewScn")->trigger();
    press.stop();
    QCOMPARE(pressed, 1);
    // No rows and a b c on disk show that Return chose Save and the new scenario followed.
    QCOMPARE(m_window.model()->rowCount(), 0);
    QCOMPARE(namesIn(lesson()), words("a b c"));
}

void TestUnsavedChanges::pagesAreNamedInTheQuestion()
{
    // Opened unmodified, so the HTML slot alone is the change being asked about.
    openLesson(false);
    m_window.ui()->addItem(m_window.file(QStringLiteral("page.html")));
    QCOMPARE(m_window.model()->rowCount(), 3);
    QCOMPARE(m_window.model()->item(2)->toolTip(),
             QString::fromUtf8("HTML-материал не сохраняется в файле сценария"));
    answerWith(Answer::Save);
    m_window.child<QAction>("actionNew")->trigger();
    QCOMPARE(m_questions.size(), 1);
    // The page's own title, Страница, is quoted in the question, after a blank line and the reason
    // it cannot be stored.
    QCOMPARE(
        m_questions.first().text,
        QString::fromUtf8("Сохранить изменения в сценарии «lesson»?\n\nHTML-материалы не сохраняются в файле "
                          "сценария: в нём нет записи, которая могла бы их хранить. Не будут сохранены: "
                          "«Страница»."));
    // No further message follows the Save, the new scenario comes, and the file still holds only a
    // b, since the page is not written.
    QVERIFY(m_window.messages.isEmpty());
    QCOMPARE(m_window.model()->rowCount(), 0);
    QCOMPARE(namesIn(lesson()), words("a b"));
}

// A program driven from elsewhere ends at once: nobody may be there to answer.
void TestUnsavedChanges::exitNeverAsks()
{
    // The answerer would cancel if asked, so quitting at all shows that no question was put.
    openLesson(true);
    answerWith(Answer::Cancel);
    QSignalSpy quit(m_window.ui(), &MainUi::quitRequested);
    const RemoteReply reply = execRemoteCommand(*m_window.ui(), QStringLiteral("exit"));
    // The exit command answers and requests quit exactly once while the document stays modified.
    QCOMPARE(reply.text, QStringLiteral("server is down ok"));
    QCOMPARE(quit.size(), 1);
    QVERIFY(m_questions.isEmpty());
    QVERIFY(m_window.messages.isEmpty());
    QVERIFY(m_window.ui()->document()->isModified());
}

// The rows test sequences that end back at the file's contents, such as add save undo redo,
// alongside sequences that truly differ, such as add save undo.
void TestUnsavedChanges::markFollowsTheFile_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("modified");
    QTest::newRow("opened") << QStringList() << false;
    QTest::newRow("a slot added") << words("add") << true;
    QTest::newRow("cleared") << words("clear") << true;
    QTest::newRow("cleared, undone") << words("clear undo") << false;
    QTest::newRow("cleared, undone, redone") << words("clear undo redo") << true;
    QTest::newRow("added, saved") << words("add save") << false;
    QTest::newRow("added, saved, undone") << words("add save undo") << true;
    QTest::newRow("added, saved, undone, redone") << words("add save undo redo") << false;
    QTest::newRow("a photo.jpeg dropped adds nothing") << words("jpeg") << false;
    QTest::newRow("renamed to the same name") << words("same-name") << false;
    QTest::newRow("added, opened again") << words("add open") << false;
    QTest::newRow("added, a new scenario") << words("add new") << false;
}

// The mark means exactly that the slots differ from the file.
void TestUnsavedChanges::markFollowsTheFile()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, modified);
    openLesson(false);
    // Don't save, so the open and new steps drop the added slot without writing it, leaving the
    // lesson file unchanged.
    answerWith(Answer::DontSave);
    // Steps run in listed order against the same document, so undo and redo act on whatever came
    // just before.
    for (const QString &step : qAsConst(steps)) {
        if (step == QLatin1String("add"))
            m_window.append(QStringLiteral("c"));
        else if (step == QLatin1String("clear"))
            m_window.child<QAction>("clearScnsAction")->trigger();
        else if (step == QLatin1String("undo"))
            m_window.pane()->undoAction()->trigger();
        else if (step == QLatin1String("redo"))
            m_window.pane()->redoAction()->trigger();
        else if (step == QLatin1String("save"))
            m_window.child<QAction>("actionSave")->trigger();
        else if (step == QLatin1String("jpeg"))
            m_window.ui()->addItem(m_window.file(QStringLiteral("photo.jpeg")));
        else if (step == QLatin1String("same-name"))
            m_window.pane()->dialogs()->renameSlotTo(m_window.model()->index(0, 0), QStringLiteral("a"));
        else if (step == QLatin1String("open"))
            m_window.ui()->openScn(lesson());
        else if (step == QLatin1String("new"))
            m_window.child<QAction>("actionNew")->trigger();
    }
    QCOMPARE(m_window.ui()->document()->isModified(), modified);
    QCOMPARE(m_window.title().endsWith(QLatin1Char('*')), modified);
    // None of these steps may produce an error or warning message.
    QVERIFY(m_window.messages.isEmpty());
}

// Three rows write the file while lengths are pending; the other two drop the waiting slots
// instead.
void TestUnsavedChanges::nothingWaitsForLengths_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("save") << "save";
    QTest::newRow("save as") << "save as";
    QTest::newRow("pack") << "pack";
    QTest::newRow("open another") << "open";
    QTest::newRow("a new one") << "new";
}

// Lengths still being read hold nothing up: the slots that wait for theirs are written as they are.
void TestUnsavedChanges::nothingWaitsForLengths()
{
    QFETCH(QString, action);
    openLesson(false);
    // Their lengths are read in the background: the slots wait for them.
    QStringList sounds;
    for (int i = 0; i < 4; ++i)
        sounds << m_window.file(QStringLiteral("tone%1.ogg").arg(i));
    // Rows 2 to 5 are the sounds, giving 6 rows; pending lengths are checked at once so the write
    // really happens before they arrive.
    m_window.pane()->dialogs()->addFiles(sounds);
    QCOMPARE(m_window.model()->rowCount(), 6);
    QVERIFY(m_window.pane()->editor()->lengthsPending() > 0);
    // Saving must not ask; if a question did come, Cancel would stop the save and the names check
    // would fail.
    answerWith(Answer::Cancel);
    QString written = lesson();
    if (action == QLatin1String("save")) {
        QVERIFY(m_window.ui()->saveScn());
    } else if (action == QLatin1String("save as")) {
        written = m_dir.filePath(QStringLiteral("as.scns"));
        m_window.chosenFiles = QStringList{written};
        QCOMPARE(m_window.ui()->saveAsScn(), std::optional<QString>(written));
    } else if (action == QLatin1String("pack")) {
        QSignalSpy packed(m_window.ui()->findChild<ScnsPacking *>(), &ScnsPacking::finished);
        m_window.ui()->collectScn();
        // Packing runs asynchronously and finishes within a minute; it writes the scenario into a
        // lesson folder with the sounds copied under Data.
        QTRY_COMPARE_WITH_TIMEOUT(packed.size(), 1, 60000);
        written = m_dir.filePath(QStringLiteral("lesson/lesson.scns"));
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("lesson/Data/tone3.ogg"))).isFile());
    } else {
        // The slots whose lengths are awaited are about to go anyway.
        answerWith(Answer::DontSave);
        if (action == QLatin1String("open"))
            QVERIFY(m_window.ui()->openScn(other()));
        else
            m_window.child<QAction>("actionNew")->trigger();
        QCOMPARE(m_questions.size(), 1);
        QCOMPARE(m_window.names(), action == QLatin1String("open") ? words("x") : QStringList());
        return;
    }
    // All four sounds are written by name even though their lengths were not yet read.
    QCOMPARE(namesIn(written), words("a b tone0 tone1 tone2 tone3"));
    // After save and save as the document matches its file; after packing it is expected to stay
    // modified.
    QCOMPARE(m_window.ui()->document()->isModified(), action == QLatin1String("pack"));
}

LOVENTA_TEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
