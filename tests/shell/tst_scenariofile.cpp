/*
 * A Qt Test suite that drives one ScenarioWindow through opening, saving, reloading and dropping
 * scenario files, then checks what the window shows and what lands on disk. The window is started
 * once in initTestCase and reset before every test by init. The temporary directory holds the
 * fixtures, including a named pipe made with mkfifo. Each test either writes a fixture with
 * ScnsStream::writeFile or fills the model, calls ui() actions such as openScn, saveAsScn and
 * saveScn, and compares the recorded message boxes, file-dialog requests, rows, window title and
 * file bytes. Answers to dialogs are set through chosenFiles and MessageSeam::setAnswerer.
 * Durations and thumbnails arrive later, so several checks wait with QTRY until settled() holds.
 */
#include <sys/stat.h>

#include <QAbstractButton>
#include <QDockWidget>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QStandardItemModel>
#include <QUndoStack>
#include <QtTest>

#include "collectionfixture.h"
#include "library/sections.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "scenario/media/slotthumbnails.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "store/settingskeys.h"
#include "testmain.h"

// Registering StandardButton as a metatype is what lets slotsAFileCannotHold_data use it as a data
// column and the test read it back with QFETCH.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

using Value = ScnsValue;
using List = ScnsValue::List;

namespace {

// Paths and other QString values become text values unchanged.
Value text(const QString &value)
{
    return Value(value);
}

// Literals are decoded as UTF-8, so the Cyrillic titles in the records keep their characters and
// compare equal to what the window shows.
Value text(const char *utf8)
{
    return Value(QString::fromUtf8(utf8));
}

// If the file cannot be opened this returns an empty array instead of failing, so a later byte
// comparison fails in the test rather than here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The QtTest runner calls the private slots in the order they are declared. It calls init before
// each one and feeds every row of a *_data slot to the slot of the same name.
class TestScenarioFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openAndSaveKeepEveryByte();
    void saveAsAsksForAName_data();
    void saveAsAsksForAName();
    void cancelledDialogKeepsTheName();
    void failedWriteKeepsTheMark();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void missingFile();
    void manyMissingFilesInOneBox();
    void slotsAFileCannotHold_data();
    void slotsAFileCannotHold();
    void emptyScenarioIsNotSaved();
    void droppedScenarioOpens();
    void reloadReadsTheFileAgain();
    void placeholderIsNeverPresented();
    void cardsKeepTheirPicturesWhenReopened_data();
    void cardsKeepTheirPicturesWhenReopened();

private:
    // The result only joins the name to the temporary directory, and the file need not exist.
    // missingFile relies on this for "gone.scns", and the unreadable cases rely on it for files
    // made afterwards.
    QString fixture(const QString &name) const { return m_dir.filePath(name); }
    // A scenario of the window's own collection, files and typed content.
    List lesson() const;

    // One window is shared by every test, so each test starts from whatever state init's reset
    // leaves.
    ScenarioWindow m_window;
    // The directory and everything written into it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestScenarioFile::initTestCase()
{
    // If the window cannot start, no later test can run meaningfully, so initTestCase stops here.
    QVERIFY(m_window.start());
    QVERIFY(m_dir.isValid());
    // The 20 x 20 p.png goes into the window's own file area, because lesson and the "picture
    // file" card row both look it up through m_window.file.
    writeFixtureFile(m_window.file(QStringLiteral("p.png")), picture(20, 20));
    // mkfifo returns 0 only when it creates the pipe. It runs once for the whole suite because a
    // second call on the same path would fail. The pipe is kept as pipe.mp4 so it looks like a
    // video to the code that opens it.
    QCOMPARE(mkfifo(QFile::encodeName(fixture(QStringLiteral("pipe.mp4"))).constData(), 0600), 0);
}

void TestScenarioFile::init()
{
    m_window.reset();
}

// Nine records; their row order is what openAndSaveKeepEveryByte indexes. The sixth names the
// pipe, so it is reported as missing. The ninth names collection "U9", which the window lacks, so
// it becomes a placeholder at row 8.
List TestScenarioFile::lesson() const
{
    return List{
        Value(List{Value(0), text("U1"), Value(1), text("V1"), text("Кошка и собака")}),
        Value(List{Value(0), text("U1"), Value(5), text("Q1"), text("Вопрос")}),
        Value(List{Value(1), text(m_window.file(QStringLiteral("one.mp4"))), Value(1), text("Первый")}),
        Value(List{Value(1), text(m_window.file(QStringLiteral("song.mp3"))), Value(2), text("Песня")}),
        Value(List{Value(1), text(m_window.file(QStringLiteral("p.png"))), Value(3), text("Картинка")}),
        Value(List{Value(1), text(fixture(QStringLiteral("pipe.mp4"))), Value(1), text("Труба")}),
        Value(List{Value(2), text("t-7"), text("Привет, класс")}),
        Value(List{Value(3), Value(1), text("2+2?"),
                   Value::fromTextList({QStringLiteral("3"), QStringLiteral("4")}),
                   Value::fromTextList({QStringLiteral("4")})}),
        // Another classroom's collection: kept, written back as it was.
        Value(List{Value(0), text("U9"), Value(4), text("T3"), text("Чужой титр")}),
    };
}

// A lesson opened here and saved again is the same file, byte for byte, including the slot of a
// collection this machine does not have; the list is shown before the lengths are known.
void TestScenarioFile::openAndSaveKeepEveryByte()
{
    // A Cyrillic file name also checks that the title is built from the decoded base name, "урок".
    const QString path = fixture(QString::fromUtf8("урок.scns"));
    QVERIFY(ScnsStream::writeFile(path, Value(lesson())).ok());
    // The bytes ScnsStream writes are the reference that the final save must reproduce exactly.
    const QByteArray written = readAll(path);
    // Putting an edited row in the list first shows that opening replaces the list: the count
    // becomes the file's nine records.
    m_window.fill({QStringLiteral("old")});
    m_window.model()->item(0)->setText(QStringLiteral("changed"));

    QVERIFY(m_window.ui()->openScn(path));
    QCOMPARE(m_window.model()->rowCount(), 9);
    QCOMPARE(m_window.names().first(), QString::fromUtf8("Кошка и собака"));
    QCOMPARE(m_window.ui()->scnFileName(), path);
    // Opening starts a new undo history, so the edit made before opening cannot be undone into the
    // lesson.
    QVERIFY(!m_window.pane()->editor()->history()->canUndo());
    // One box for the collection this machine lacks, one listing the slots whose files are gone
    // (the pipe counts as gone; the placeholder is not listed again).
    QCOMPARE(m_window.messages.size(), 2);
    QCOMPARE(m_window.messages.first().title, QString::fromUtf8("Внимание!"));
    QVERIFY(m_window.messages.first().text.contains(QLatin1String(": 1.")));
    QCOMPARE(m_window.messages.first().fontFamily, QStringLiteral("Roboto Condensed"));
    QVERIFY(m_window.messages.first().closeButtonOnly);
    const MessageRequest &missing = m_window.messages.at(1);
    QCOMPARE(missing.title, QString::fromUtf8("Внимание!"));
    QCOMPARE(missing.icon, QMessageBox::Warning);
    // The number before a title is the one-based row. The pipe is at model row 5, so it is listed
    // as "6. Труба", and the list ends with a blank line.
    QVERIFY2(missing.text.startsWith(QString::fromUtf8("Не найдены файлы слотов:\n6. Труба\n\n")),
             qPrintable(missing.text));

    // Row 8 holds the U9 record, the collection this machine does not have.
    const QStandardItem *foreign = m_window.model()->item(8);
    QVERIFY(SlotBuilder::isPlaceholder(foreign->index()));
    QCOMPARE(foreign->data(Role::available).toInt(), 1);
    // The placeholder and the pipe both get the value 1 under Role::available, the same mark as
    // the missing files.
    QCOMPARE(m_window.model()->item(5)->data(Role::available).toInt(), 1); // the pipe counts as missing
    // Row 2 is one.mp4, whose duration is filled in asynchronously. The wait allows up to 240000
    // ms, four minutes, for slow media probing.
    QTRY_COMPARE_WITH_TIMEOUT(m_window.model()->item(2)->data(Role::dtime).toString(),
                              QStringLiteral("0:00:02"), 240000);
    // Every pending length and thumbnail must finish before saving, or the save could run while
    // the list is still changing.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    // Lengths filled in are no change of the teacher's.
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: урок"));

    // Clearing the recorded boxes lets the save be checked for showing none.
    m_window.messages.clear();
    // Removing the file proves saveScn writes it anew to the remembered path rather than leaving
    // the old bytes in place.
    QFile::remove(path);
    m_window.ui()->saveScn();
    QVERIFY(m_window.messages.isEmpty());
    // Equal bytes mean the placeholder record went back as read and the filled-in lengths changed
    // nothing that is saved.
    QCOMPARE(readAll(path), written);
}

// A lesson whose films all went away lists the first of them and how many more there are.
void TestScenarioFile::manyMissingFilesInOneBox()
{
    List records;
    // Seventeen file records point into the temporary directory under names never created, so
    // every one is missing.
    for (int i = 1; i <= 17; ++i)
        records.push_back(Value(List{Value(1), text(fixture(QStringLiteral("gone%1.mp4").arg(i))), Value(1),
                                     text(QStringLiteral("Фильм %1").arg(i))}));
    const QString path = fixture(QStringLiteral("gone.scns"));
    QVERIFY(ScnsStream::writeFile(path, Value(records)).ok());
    QVERIFY(m_window.ui()->openScn(path));
    QCOMPARE(m_window.messages.size(), 1);
    const QStringList lines = m_window.messages.first().text.split(QLatin1Char('\n'));
    QCOMPARE(lines.at(1), QString::fromUtf8("1. Фильм 1"));
    QCOMPARE(lines.at(15), QString::fromUtf8("15. Фильм 15"));
    // Fifteen entries are listed in full and the rest are counted: 17 − 15 gives "… и ещё 2".
    QCOMPARE(lines.at(16), QString::fromUtf8("… и ещё 2"));
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
}

void TestScenarioFile::saveAsAsksForAName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    // Worked rows: "новый" gains ".scns". "новый.SCNS" is kept as is, since the extension is
    // matched regardless of case. "новый.txt" keeps ".txt" and gets ".scns" appended.
    QTest::newRow("no extension") << QString::fromUtf8("новый") << QString::fromUtf8("новый.scns");
    QTest::newRow("extension in capitals")
        << QString::fromUtf8("новый.SCNS") << QString::fromUtf8("новый.SCNS");
    QTest::newRow("another extension")
        << QString::fromUtf8("новый.txt") << QString::fromUtf8("новый.txt.scns");
}

void TestScenarioFile::saveAsAsksForAName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    // With no remembered directory, the later check shows that a successful save is what stores
    // one.
    QSettings().remove(SettingsKey::lastSaveDir);
    m_window.fill({QStringLiteral("a"), QStringLiteral("b")});
    // The document is marked changed, so the title check after saving shows the star cleared.
    m_window.ui()->document()->markUnsaved();
    // chosenFiles is the answer the save dialog receives, given without the extension that
    // saveAsScn may add.
    m_window.chosenFiles = QStringList{fixture(chosen)};
    const QString path = fixture(saved);
    QFile::remove(path);
    // saveAsScn returns the path it actually wrote, that is, the name after extension handling.
    QCOMPARE(m_window.ui()->saveAsScn(), std::optional<QString>(path));
    QCOMPARE(m_window.fileRequests.size(), 1);
    QCOMPARE(m_window.fileRequests.first().title, QString::fromUtf8("Сохранение сценария"));
    QCOMPARE(m_window.fileRequests.first().filter, QString::fromUtf8("Сценарии (*.scns)"));
    QCOMPARE(m_window.messages.size(), 1);
    // A successful save reports itself in a box whose title is a single space.
    QCOMPARE(m_window.messages.first().title, QStringLiteral(" "));
    QCOMPARE(m_window.messages.first().text, QString::fromUtf8("Сценарий успешно сохранён."));
    // completeBaseName drops only the last suffix: "новый.txt.scns" gives the title "Сценарий:
    // новый.txt".
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: ") + QFileInfo(saved).completeBaseName());
    // The dock's status tip carries the full path of the saved file.
    QCOMPARE(m_window.child<QDockWidget>("scenseDockWidget")->statusTip(), path);
    QCOMPARE(QSettings().value(SettingsKey::lastSaveDir).toString(), m_dir.path());
    QVERIFY(QFileInfo(path).isFile());

    // The next dialog starts where the last one saved.
    m_window.chosenFiles.clear();
    m_window.ui()->openScn();
    // The open dialog starts in the directory that the successful save stored.
    QCOMPARE(m_window.fileRequests.last().directory, m_dir.path());
    QCOMPARE(m_window.fileRequests.last().title, QString::fromUtf8("Открытие сценария"));
}

void TestScenarioFile::cancelledDialogKeepsTheName()
{
    // No file is set in chosenFiles here, so both dialogs are expected to come back without one.
    m_window.fill({QStringLiteral("a")});
    m_window.ui()->document()->setFileName(fixture(QStringLiteral("kept.scns")));
    QCOMPARE(m_window.ui()->saveAsScn(), std::nullopt);
    QVERIFY(!m_window.ui()->openScn());
    // Neither cancelled dialog may touch the file name, the rows or the message list.
    QCOMPARE(m_window.ui()->scnFileName(), fixture(QStringLiteral("kept.scns")));
    QCOMPARE(m_window.names(), QStringList{QStringLiteral("a")});
    QVERIFY(m_window.messages.isEmpty());
}

void TestScenarioFile::failedWriteKeepsTheMark()
{
    // A preset directory shows that a failed save leaves the remembered directory alone.
    QSettings().setValue(SettingsKey::lastSaveDir, QStringLiteral("/before"));
    // "plain" is a regular file, so "plain/new.scns" cannot be created and the write fails with
    // "Not a directory".
    writeFixtureFile(fixture(QStringLiteral("plain")), "x");
    m_window.fill({QStringLiteral("a")});
    m_window.ui()->document()->setFileName(fixture(QStringLiteral("old.scns")));
    m_window.ui()->document()->markUnsaved();
    m_window.chosenFiles = QStringList{fixture(QStringLiteral("plain/new.scns"))};
    // The test fails if this warning is not logged, so the exact wording and path are part of what
    // is checked.
    QTest::ignoreMessage(QtWarningMsg,
                         qUtf8Printable(fixture(QStringLiteral("plain/new.scns")) +
                                        QStringLiteral(": could not be written: Not a directory")));
    QCOMPARE(m_window.ui()->saveAsScn(), std::nullopt);
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_window.messages.first().title, QString::fromUtf8("Внимание ошибка!"));
    QCOMPARE(m_window.messages.first().text,
             QString::fromUtf8("Ошибка сохранения сценария! Попробуйте ещё раз."));
    // After the failure the old name and the unsaved star both stay.
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: old*"));
    QCOMPARE(m_window.ui()->scnFileName(), fixture(QStringLiteral("old.scns")));
    QCOMPARE(QSettings().value(SettingsKey::lastSaveDir).toString(), QStringLiteral("/before"));
}

void TestScenarioFile::unreadableFileChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("said"); // on standard error, after the path
    // Eight bytes that stop early; the reported position is byte 8, the length of the input.
    QTest::newRow("damaged") << "damaged.scns" << QByteArray("\x80\x03]q\x00(K\x01", 8)
                             << QString::fromUtf8("файл повреждён")
                             << QStringLiteral("ends before STOP (byte 8)");
    QTest::newRow("another kind of file")
        << "words.scns" << QByteArray("hello") << QString::fromUtf8("это не файл сценария")
        << QStringLiteral("does not start with version 3 (byte 0)");
    // Thirteen bytes, rejected at byte 2, right after the two leading bytes.
    QTest::newRow("object code") << "object.scns"
                                 << QByteArray("\x80\x03"
                                               "cos\nsystem\n",
                                               13)
                                 << QString::fromUtf8("файл повреждён")
                                 << QStringLiteral("holds a code that is not accepted (byte 2)");
    // The contents come from copying one.mp4, so the bytes column is left empty.
    QTest::newRow("a film handed over")
        << "film.mp4" << QByteArray() << QString::fromUtf8("это не файл сценария")
        << QStringLiteral("does not start with version 3 (byte 0)");
    // mkpath makes a directory under this name; opening it must report that it is not a regular
    // file.
    QTest::newRow("a folder") << "folder.scns" << QByteArray() << QString::fromUtf8("это не файл")
                              << QStringLiteral("is not a regular file");
    // This reuses the pipe made in initTestCase, which also must not be read as a regular file.
    QTest::newRow("a named pipe") << "pipe.mp4" << QByteArray() << QString::fromUtf8("это не файл")
                                  << QStringLiteral("is not a regular file");
    // The link is there though its file is not: it is named as the teacher gave it.
    QTest::newRow("a dangling link") << "dangling.scns" << QByteArray()
                                     << QString::fromUtf8("файл не читается: No such file or directory")
                                     << QStringLiteral("cannot be read: No such file or directory");
}

void TestScenarioFile::unreadableFileChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(QString, said);
    const QString path = fixture(name);
    // The row name chooses how the path is made. Rows with empty bytes are created by the branches
    // above, or, for the pipe, already exist.
    if (name == QLatin1String("film.mp4"))
        QFile::copy(m_window.file(QStringLiteral("one.mp4")), path);
    else if (name == QLatin1String("folder.scns"))
        QDir(m_dir.path()).mkpath(name);
    else if (name == QLatin1String("dangling.scns"))
        QVERIFY(QFile::link(fixture(QStringLiteral("moved away.scns")), path));
    else if (!bytes.isEmpty())
        writeFixtureFile(path, bytes);
    // A named, unsaved list is set up, so any change it suffers after the failed open would show.
    m_window.fill({QStringLiteral("a"), QStringLiteral("b")});
    m_window.ui()->document()->setFileName(fixture(QStringLiteral("old.scns")));
    m_window.ui()->document()->markUnsaved();
    // The changes may go; the file still cannot take their place.
    MessageSeam::setAnswerer([this](const MessageRequest &request) {
        // A box offering Discard is the question about unsaved changes. It is answered Discard and
        // not recorded, so the only recorded box is the error.
        if (request.buttons.testFlag(QMessageBox::Discard))
            return QMessageBox::Discard;
        m_window.messages << request;
        return QMessageBox::Ok;
    });

    // Each failure is logged as the path, ": " and the reason given in the "said" column.
    QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(path + QStringLiteral(": ") + said));
    QVERIFY(!m_window.ui()->openScn(path));
    QCOMPARE(m_window.names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(m_window.ui()->scnFileName(), fixture(QStringLiteral("old.scns")));
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: old*"));
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().title, QString::fromUtf8("Внимание ошибка!"));
    QVERIFY2(m_window.messages.first().text.contains(path), qPrintable(m_window.messages.first().text));
    // The box names the path and ends with the row's Russian reason.
    QVERIFY2(m_window.messages.first().text.endsWith(reason), qPrintable(m_window.messages.first().text));
}

void TestScenarioFile::missingFile()
{
    // No unsaved mark is set here, so opening asks no question about changes.
    m_window.fill({QStringLiteral("a")});
    m_window.ui()->document()->setFileName(fixture(QStringLiteral("old.scns")));
    const QString path = fixture(QStringLiteral("gone.scns"));
    QVERIFY(!m_window.ui()->openScn(path));
    QCOMPARE(m_window.names(), QStringList{QStringLiteral("a")});
    // Unlike an unreadable file, a missing one clears the current file name while keeping the
    // rows.
    QCOMPARE(m_window.ui()->scnFileName(), QString());
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().text,
             QString::fromUtf8("Открываемый сценарий: \n") + path + QString::fromUtf8("\n не существует"));
}

void TestScenarioFile::slotsAFileCannotHold_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("written");
    // Save lets the file be written without the HTML row; Cancel stops before anything is written.
    QTest::newRow("saved without them") << QMessageBox::Save << true;
    QTest::newRow("cancelled") << QMessageBox::Cancel << false;
}

// An HTML material cannot be stored: the teacher is told which and why before anything is
// written, and never that the scenario was saved whole. A title read from a text file is stored
// as the text it shows.
void TestScenarioFile::slotsAFileCannotHold()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, written);
    writeFixtureFile(fixture(QStringLiteral("note.txt")), "text");
    // The page's title "Страница" is the name the warning quotes.
    writeFixtureFile(fixture(QStringLiteral("page.html")),
                     "<html><head><title>Страница</title></head><body>x</body></html>");
    m_window.fill({QStringLiteral("a")});
    m_window.pane()->dialogs()->addFiles(
        {fixture(QStringLiteral("note.txt")), fixture(QStringLiteral("page.html"))});
    QTRY_VERIFY(m_window.settled());
    // The initial "a" plus the two added files make three rows.
    QCOMPARE(m_window.model()->rowCount(), 3);
    // Only a box offering the row's button gets that button; any other box is answered Ok.
    MessageSeam::setAnswerer([this, answer](const MessageRequest &request) {
        m_window.messages << request;
        return request.buttons.testFlag(answer) ? answer : QMessageBox::Ok;
    });
    const QString path = fixture(QStringLiteral("lost.scns"));
    QFile::remove(path);
    m_window.chosenFiles = QStringList{path};
    QCOMPARE(m_window.ui()->saveAsScn().has_value(), written);
    QCOMPARE(QFileInfo::exists(path), written);
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().text,
             QString::fromUtf8("HTML-материалы не сохраняются в файле сценария: в нём нет записи, которая "
                               "могла бы их хранить. Не будут сохранены: «Страница».\n\nСохранить сценарий "
                               "без них?"));
    // Cancel is the default, so pressing Enter keeps the scenario unwritten.
    QCOMPARE(m_window.messages.first().defaultButton, QMessageBox::Cancel);
    QCOMPARE(m_window.title().endsWith(QLatin1Char('*')), !written);
    if (written) {
        const ScnsStream::ReadResult read = ScnsStream::readFile(path);
        // Encoding both sides compares the exact stored form. "a" becomes a text record, the text
        // file keeps its path and shows "text", and the HTML row is absent.
        QCOMPARE(ScnsStream::encode(read.value),
                 ScnsStream::encode(Value(
                     List{Value(List{Value(2), text("a"), text("a")}),
                          Value(List{Value(2), Value(fixture(QStringLiteral("note.txt"))), text("text")})})));
    }
}

void TestScenarioFile::emptyScenarioIsNotSaved()
{
    const QString path = fixture(QStringLiteral("empty.scns"));
    // Nothing has been filled in since init, so the list is empty and the save is refused before
    // any file is made.
    QCOMPARE(m_window.ui()->saveAsScn(path), std::nullopt);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().text,
             QString::fromUtf8("Сценарий должен содержать хотя бы один слот"));
}

void TestScenarioFile::droppedScenarioOpens()
{
    const QString path = fixture(QStringLiteral("dropped.scns"));
    QVERIFY(ScnsStream::writeFile(path, Value(List{Value(List{Value(2), text("t"), text("Титр")})})).ok());
    m_window.fill({QStringLiteral("a")});
    // Adding a scenario file opens it in place of the current list: "a" is gone and the file's
    // name becomes current.
    m_window.ui()->addItem(path);
    // QTRY gives the open time to finish in case it happens after addItem returns.
    QTRY_COMPARE(m_window.names(), QStringList{QString::fromUtf8("Титр")});
    QCOMPARE(m_window.ui()->scnFileName(), path);
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: dropped"));
}

void TestScenarioFile::reloadReadsTheFileAgain()
{
    const QString path = fixture(QStringLiteral("reload.scns"));
    QVERIFY(ScnsStream::writeFile(path, Value(List{Value(List{Value(2), text("t"), text("Титр")})})).ok());
    QVERIFY(m_window.ui()->openScn(path));
    // The file is rewritten after opening, so the new title can only appear through a real
    // re-read.
    QVERIFY(ScnsStream::writeFile(path, Value(List{Value(List{Value(2), text("t"), text("Другой")})})).ok());
    m_window.child<QAbstractButton>("tbReloadScns")->click();
    QCOMPARE(m_window.names(), QStringList{QString::fromUtf8("Другой")});
    // Nothing was changed, so reloading asks no question.
    QVERIFY(m_window.messages.isEmpty());
    // Without a file the button does nothing and asks nothing.
    m_window.pane()->resetScenario();
    m_window.fill({QStringLiteral("a")});
    // An empty file name with an unsaved mark checks that reload neither discards the rows nor
    // opens a dialog.
    m_window.ui()->document()->setFileName(QString());
    m_window.ui()->document()->markUnsaved();
    m_window.child<QAbstractButton>("tbReloadScns")->click();
    QCOMPARE(m_window.names(), QStringList{QStringLiteral("a")});
    QVERIFY(m_window.fileRequests.isEmpty());
    QVERIFY(m_window.messages.isEmpty());
}

void TestScenarioFile::placeholderIsNeverPresented()
{
    const QString path = fixture(QStringLiteral("foreign.scns"));
    // The first record names collection "U9", so row 0 becomes a placeholder and row 1 is the text
    // record.
    QVERIFY(ScnsStream::writeFile(
                path, Value(List{Value(List{Value(0), text("U9"), Value(1), text("V1"), text("x")}),
                                 Value(List{Value(2), text("t"), text("Титр")})}))
                .ok());
    QVERIFY(m_window.ui()->openScn(path));
    QStringList presented;
    // The presenter records each slot handed to it instead of showing it.
    m_window.pane()->setPresenter(
        [&presented](const QModelIndex &slot, QObject *) { presented << slot.data().toString(); });
    m_window.pane()->present(m_window.model()->index(0, 0), nullptr);
    m_window.pane()->present(m_window.model()->index(1, 0), nullptr);
    // Presenting the placeholder row calls nothing, so only "Титр" is recorded.
    QCOMPARE(presented, QStringList{QString::fromUtf8("Титр")});

    // The lesson just opened has no current slot: Next starts it, passing over the placeholder.
    QVERIFY(m_window.ui()->openScn(path));
    // Reopening leaves no current row, so Previous has nothing to go back to.
    QCOMPARE(m_window.view()->currentIndex().row(), -1);
    QCOMPARE(m_window.ui()->prevScnSlot(), std::nullopt);
    // Next starts at the top, skips placeholder row 0 and presents row 1, which adds a second
    // "Титр".
    QCOMPARE(m_window.ui()->nextScnSlot(), std::optional<QString>(QString::fromUtf8("Титр")));
    QCOMPARE(presented, (QStringList{QString::fromUtf8("Титр"), QString::fromUtf8("Титр")}));
    QCOMPARE(m_window.view()->currentIndex().row(), 1);
}

void TestScenarioFile::cardsKeepTheirPicturesWhenReopened_data()
{
    QTest::addColumn<int>("section");     // a library section to drag from, or -1 for a file
    QTest::addColumn<QString>("item");    // the library item's row, or the file
    QTest::addColumn<QString>("picture"); // "none", "frame", or the colour the picture is
    QTest::newRow("collection fragment") << int(Section::Video) << "0"
                                         << "#ff0000";
    QTest::newRow("collection fragment without a cover") << int(Section::Video) << "1"
                                                         << "none";
    QTest::newRow("collection picture") << int(Section::Images) << "0"
                                        << "#00ff00";
    QTest::newRow("collection question") << int(Section::Questions) << "0"
                                         << "none";
    // QColor::name gives the "#rrggbb" form that the tolerance check parses back.
    QTest::newRow("picture file") << -1 << "p.png" << QColor(Qt::darkCyan).name();
    QTest::newRow("video file") << -1 << "one.mp4"
                                << "frame";
    // An upper-case extension must still be treated as a video.
    QTest::newRow("WebM video file") << -1 << "clip.WEBM"
                                     << "frame";
    QTest::newRow("sound file") << -1 << "song.mp3"
                                << "none";
}

// Whatever made a card's picture, the card has it again once its lesson is opened anew: a
// collection item's cover, a picture file's picture, a still of a video file.
void TestScenarioFile::cardsKeepTheirPicturesWhenReopened()
{
    QFETCH(int, section);
    QFETCH(QString, item);
    QFETCH(QString, picture);
    // A library row is dragged as mime data onto point (2, 2) of the view; a file is added through
    // the pane's file dialog path.
    if (section >= 0) {
        QStandardItemModel *library = m_window.ui()->model(section);
        // mimeData returns a new object that the caller owns, so unique_ptr frees it after the
        // drop.
        std::unique_ptr<QMimeData> data(library->mimeData({library->index(item.toInt(), 0)}));
        QVERIFY(m_window.drop(QPoint(2, 2), data.get()));
    } else {
        m_window.pane()->dialogs()->addFiles({m_window.file(item)});
    }
    QCOMPARE(m_window.model()->rowCount(), 1);
    ScnsEditor *editor = m_window.pane()->editor();
    // Settled means no editing in progress and no length or thumbnail still pending; icons are
    // checked only after both opens reach it.
    auto settled = [editor] {
        return !editor->busy() && editor->lengthsPending() == 0 && editor->thumbnails()->pending() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 60000);
    const QString path = fixture(QStringLiteral("pictures.scns"));
    QCOMPARE(m_window.ui()->saveAsScn(path), std::optional<QString>(path));
    // Clearing to a new scenario means any icon after reopening must come from the saved file.
    m_window.pane()->newScenario();

    QVERIFY(m_window.ui()->openScn(path));
    QCOMPARE(m_window.model()->rowCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 60000);
    const QIcon icon = m_window.model()->item(0)->icon();
    // Filling the picture in is no change of the lesson.
    QVERIFY2(!m_window.title().endsWith(QLatin1Char('*')), qPrintable(m_window.title()));
    if (picture == QLatin1String("none")) {
        QVERIFY(icon.isNull());
        return;
    }
    QVERIFY(!icon.isNull());
    // The 300 x 300 request only bounds the pixmap; its actual size keeps the picture's
    // proportions.
    const QImage shown = icon.pixmap(QSize(300, 300)).toImage();
    QVERIFY(!shown.isNull());
    if (picture == QLatin1String("frame")) {
        // The film's own picture, 160 x 120, in its proportions.
        QCOMPARE(shown.width() * 3, shown.height() * 4);
        // A non-black centre shows a decoded frame rather than an empty black image.
        QVERIFY(shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor(Qt::black));
        return;
    }
    // Right of and below the pictures' yellow top-left quarter.
    const QColor seen = shown.pixelColor(shown.width() * 3 / 4, shown.height() * 3 / 4);
    const QColor wanted(picture);
    // Each channel may be off by less than 16, so "#ff0000" accepts red from 240 to 255 with green
    // and blue below 16.
    QVERIFY2(qAbs(seen.red() - wanted.red()) < 16 && qAbs(seen.green() - wanted.green()) < 16 &&
                 qAbs(seen.blue() - wanted.blue()) < 16,
             qPrintable(seen.name()));
}

LOVENTA_TEST_MAIN(TestScenarioFile)
#include "tst_scenariofile.moc"
