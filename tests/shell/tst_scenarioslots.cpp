/*
 * Tests how scenario slots are added from files, dialogs, keys and menus, and how they are edited,
 * renamed and timed, all through one shared ScenarioWindow fixture. initTestCase starts the window
 * once and writes awkward files into its folder: a picture under the wrong suffix, a Windows-1251
 * text, a text just over 1 MB, an HTML page and a named pipe. init resets the window before every
 * row. Each test fills the scenario, installs a MessageSeam answerer for the next dialog, and only
 * then fires the action. It then checks the model's item roles and the trailing asterisk in the
 * dock title. Lengths are read in the background, so checks of them wait with QTRY until the
 * window has settled.
 */
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTextCodec>
#include <QTextEdit>
#include <QUndoStack>
#include <QtTest>

#include "collectionfixture.h"
#include "library/sections.h"
#include "quiz/addquestionwindow.h"
#include "readgate.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/slotbuilder.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"

namespace {

// Writes the bytes only if the file opens. A failed open is silent, so a bad fixture shows up
// later as an unexpected slot kind or message.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Splits on single spaces and skips empty parts, so words("A  B") gives {"A", "B"}. Tests use it
// to write short expected lists.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestScenarioSlots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addFile_data();
    void addFile();
    void addFromDialog_data();
    void addFromDialog();
    void typedTitle_data();
    void typedTitle();
    void editSlot_data();
    void editSlot();
    void replaceFileOfThatSlot();
    void slotGoneWhileEditing();
    void homeMadeQuestion_data();
    void homeMadeQuestion();
    void editQuestion_data();
    void editQuestion();
    void renameQuestion_data();
    void renameQuestion();
    void durationsHoldNothingUp();

private:
    // Answers the next text dialog by typing text into it; records the dialog's labels.
    void typeIntoNextDialog(const QString &text, bool accept = true);
    // Answers the next question editor: records what it showed, then writes the question and the
    // answers ("+" before a correct one) in place of what it held.
    void answerNextQuestion(const QString &question, const QStringList &answers, bool accept = true);

    // One window serves every test. initTestCase starts it and writes files into its folder, and
    // init resets it between rows.
    ScenarioWindow m_window;
    // The typeIntoNextDialog answerer fills this with five entries in order: window title, label,
    // OK text, Cancel text and the value the dialog opened with.
    QStringList m_dialog;
    // The first entry is the question text. Each answer row follows, with "+" in front when it is
    // checked.
    QStringList m_questionShown;
    // The window title of the last question editor that was answered.
    QString m_questionTitle;
};

void TestScenarioSlots::initTestCase()
{
    // QVERIFY aborts the whole test case if the window cannot start, because no later test could
    // run.
    QVERIFY(m_window.start());
    // PNG bytes under a .jpeg name; addFile expects this file to add no slot.
    writeFile(m_window.file(QStringLiteral("photo.jpeg")), picture(20, 20, "PNG", Qt::red));
    writeFile(m_window.file(QStringLiteral("p.png")), picture(20, 20, "PNG", Qt::red));
    // Windows-1251 bytes with a CRLF break. addFile expects loadedTxt to come back as Unicode with
    // a plain "\n", which checks both the decoding and the line-ending change.
    writeFile(m_window.file(QStringLiteral("note.txt")),
              QTextCodec::codecForName("Windows-1251")->fromUnicode(QString::fromUtf8("Текст\r\nтитра")));
    // 1024 * 1024 + 1 = 1048577 bytes, one byte past 1 MB. addFile expects no slot and exactly one
    // message.
    writeFile(m_window.file(QStringLiteral("big.txt")), QByteArray(1024 * 1024 + 1, 'a'));
    // A page with a title element. addFile expects the slot to be named after that title, not
    // after the file.
    writeFile(m_window.file(QStringLiteral("page.html")),
              QString::fromUtf8("<html><head><title>Страница</title></head><body>x</body></html>").toUtf8());
    // mkfifo returns 0 on success; the pipe uses mode 0600. Its .mp4 name looks like a film, but
    // addFile expects a warning and no slot.
    QCOMPARE(mkfifo(QFile::encodeName(m_window.file(QStringLiteral("pipe.mp4"))).constData(), 0600), 0);
}

void TestScenarioSlots::init()
{
    // Clearing m_dialog keeps labels recorded in an earlier row from satisfying a later row's
    // comparison.
    m_window.reset();
    m_dialog.clear();
}

void TestScenarioSlots::typeIntoNextDialog(const QString &text, bool accept)
{
    // Handles the next dialog only. Any dialog that is not a QInputDialog is rejected untouched.
    MessageSeam::setDialogAnswerer([this, text, accept](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        if (!input)
            return int(QDialog::Rejected);
        // Recorded before typing, so textValue() is the value the dialog opened with, such as the
        // current name in a rename.
        m_dialog = QStringList{input->windowTitle(), input->labelText(), input->okButtonText(),
                               input->cancelButtonText(), input->textValue()};
        auto *line = input->findChild<QLineEdit *>();
        // Selecting everything first makes the typed text replace the prefilled value instead of
        // adding to it.
        line->selectAll();
        // Key by key where the test keyboard has the keys, else as one paste.
        bool ascii = true;
        // ascii stays true only while every character is below 0x80. "abc" is typed key by key;
        // "Вопрос 1" is inserted in one go. Empty text goes through insert, which with everything
        // selected leaves the field empty.
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii && !text.isEmpty())
            QTest::keyClicks(line, text);
        else
            line->insert(text);
        // The result depends only on accept, so a cancelled row still records labels and types its
        // text.
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
}

void TestScenarioSlots::answerNextQuestion(const QString &question, const QStringList &answers, bool accept)
{
    // Works like typeIntoNextDialog, but for the question editor; any other dialog is rejected.
    MessageSeam::setDialogAnswerer([this, question, answers, accept](QDialog *dialog) {
        auto *editor = qobject_cast<addQuestionWindow *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        m_questionTitle = editor->windowTitle();
        m_questionShown = QStringList{editor->teQuestion->toPlainText()};
        for (int row = 0; row < editor->modelSetAnswer->rowCount(); ++row) {
            const QStandardItem *answer = editor->modelSetAnswer->item(row);
            // CheckStateRole read as bool: Qt::Checked (2) gives "+", Qt::Unchecked (0) gives
            // nothing.
            m_questionShown << (answer->data(Qt::CheckStateRole).toBool() ? QStringLiteral("+") : QString()) +
                                   answer->text();
        }
        editor->teQuestion->setPlainText(question);
        // Clearing first makes the given answers replace the shown ones rather than add to them.
        editor->clearAnswer();
        for (const QString &answer : answers) {
            editor->addAnswer();
            // addAnswer appends a row, so the last row is the new one. "+A" becomes text "A" and
            // is checked; "   " is kept as a blank answer, and the window decides whether to drop
            // it.
            QStandardItem *row = editor->modelSetAnswer->item(editor->modelSetAnswer->rowCount() - 1);
            const bool good = answer.startsWith(QLatin1Char('+'));
            row->setText(good ? answer.mid(1) : answer);
            row->setData(good, Qt::CheckStateRole);
        }
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
}

// kind 0 means no slot is added. duration "" marks kinds without a length. available -1 means the
// role is unset. said is a warning expected on standard error.
void TestScenarioSlots::addFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<int>("available");
    QTest::addColumn<QString>("said"); // on standard error, %1 for the file's path
    QTest::newRow("clip.WEBM") << "clip.WEBM" << 1 << "clip"
                               << "0:00:02" << 0 << QString();
    QTest::newRow("a.ts") << "a.ts" << 1 << "a"
                          << "0:00:05" << 0 << QString();
    QTest::newRow("a sound") << "song.mp3" << 2 << "song"
                             << "0:00:02" << 0 << QString();
    // x.mp3 does not exist. It is still added, marked unavailable (1), with a zero length.
    QTest::newRow("a missing sound") << "x.mp3" << 2 << "x"
                                     << "0:00:00" << 1 << QString();
    QTest::newRow("a picture") << "p.png" << 3 << "p"
                               << "" << 0 << QString();
    QTest::newRow("a text") << "note.txt" << 4 << "note"
                            << "" << 0 << QString();
    // A page has kind 7 and no available role, hence -1.
    QTest::newRow("a page") << "page.html" << 7 << QString::fromUtf8("Страница") << "" << -1 << QString();
    QTest::newRow("photo.jpeg adds nothing") << "photo.jpeg" << 0 << ""
                                             << "" << 0 << QString();
    QTest::newRow("a text over 1 MB") << "big.txt" << 0 << ""
                                      << "" << 0 << QString();
    QTest::newRow("a named pipe") << "pipe.mp4" << 0 << ""
                                  << "" << 0
                                  << QStringLiteral(
                                         "%1: not a regular file; nothing was added to the scenario");
}

void TestScenarioSlots::addFile()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, duration);
    QFETCH(int, available);
    QFETCH(QString, said);
    m_window.fill({QStringLiteral("s1")});
    const QString path = m_window.file(file);
    // The expected warning is registered only for the row that names one, before the add that
    // prints it.
    if (!said.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(said.arg(path)));
    // One slot, s1, is already there, so any added slot lands in row 1.
    m_window.ui()->addItem(path);
    // The scenario is changed exactly when a slot was added.
    QCOMPARE(m_window.title(),
             kind == 0 ? QString::fromUtf8("Сценарий: урок") : QString::fromUtf8("Сценарий: урок*"));
    // Lengths are read in the background; this waits up to 240000 ms (four minutes) for every read
    // to finish.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    if (kind == 0) {
        QCOMPARE(m_window.model()->rowCount(), 1);
        // Of the rows that add nothing, only the oversized text raises a message box. The
        // mislabelled picture and the pipe add nothing without one.
        QCOMPARE(m_window.messages.size(), file == QLatin1String("big.txt") ? 1 : 0);
        return;
    }
    QCOMPARE(m_window.model()->rowCount(), 2);
    const QStandardItem *slot = m_window.model()->item(1);
    QCOMPARE(slot->text(), name);
    QCOMPARE(slot->data(Role::MType).toInt(), kind);
    // UIN holds the full path of the added file.
    QCOMPARE(slot->data(Role::UIN).toString(), path);
    QCOMPARE(slot->data(Role::dtime).toString(), duration);
    // For a new slot, TimeOut starts equal to the read length.
    QCOMPARE(slot->data(Role::TimeOut).toString(), duration);
    // An unset available role maps to -1, which matches the page row.
    QCOMPARE(slot->data(Role::available).isValid() ? slot->data(Role::available).toInt() : -1, available);
    if (kind == 4) {
        QCOMPARE(slot->data(Role::loadedTxt).toString(), QString::fromUtf8("Текст\nтитра"));
        // A text read from a file leaves FOU unset, whereas a typed title sets it to 1.
        QVERIFY(!slot->data(Role::FOU).isValid());
    }
    // A page says on its card, from the start, that the scenario file will not hold it.
    QCOMPARE(slot->toolTip(), kind == Kind::Html
                                  ? QString::fromUtf8("HTML-материал не сохраняется в файле сценария")
                                  : QString());
    // A missing file's status tip joins the slot name, the path and an unavailability marker.
    if (available == 1)
        QCOMPARE(slot->statusTip(), QStringLiteral("x ") + path + QString::fromUtf8(" (не доступен)"));
    // Any row that adds a slot shows no message box.
    QVERIFY(m_window.messages.isEmpty());
}

void TestScenarioSlots::addFromDialog_data()
{
    // trigger is a function key such as "F6" or an action's object name. chosen lists what the
    // file dialog returns. names are the slots expected after s1.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("dialogTitle");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("F6, two films") << "F6" << words("one.mp4 two.mp4") << QString::fromUtf8("Импорт видео")
                                   << words("one two");
    QTest::newRow("the window's sound action")
        << "actionaddAudio" << words("song.mp3") << QString::fromUtf8("Импорт звука") << words("song");
    // Nothing chosen stands for a cancelled file dialog; nothing is added and the title gets no
    // asterisk.
    QTest::newRow("F8 cancelled") << "F8" << QStringList() << QString::fromUtf8("Импорт изображения")
                                  << QStringList();
}

void TestScenarioSlots::addFromDialog()
{
    QFETCH(QString, trigger);
    QFETCH(QStringList, chosen);
    QFETCH(QString, dialogTitle);
    QFETCH(QStringList, names);
    m_window.fill({QStringLiteral("s1")});
    // chosenFiles is what the window's file dialog will return for the next request.
    for (const QString &file : chosen)
        m_window.chosenFiles << m_window.file(file);
    if (trigger.startsWith(QLatin1Char('F')))
        QTest::keyClick(m_window.window(), Qt::Key(Qt::Key_F1 + trigger.mid(1).toInt() - 1));
    else
        m_window.child<QAction>(trigger.toLatin1().constData())->trigger();
    // Exactly one file request, allowing several files, is made whatever the trigger.
    QCOMPARE(m_window.fileRequests.size(), 1);
    QCOMPARE(m_window.fileRequests.first().title, dialogTitle);
    QCOMPARE(m_window.fileRequests.first().mode, FileRequest::OpenMany);
    QCOMPARE(m_window.names(), QStringList{QStringLiteral("s1")} + names);
    QCOMPARE(m_window.title().endsWith(QLatin1Char('*')), !names.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    // Both films keep their own lengths in choice order: one.mp4 is 2 s and two.mp4 is 3 s.
    if (names.size() == 2) {
        QCOMPARE(m_window.model()->item(1)->data(Role::dtime).toString(), QStringLiteral("0:00:02"));
        QCOMPARE(m_window.model()->item(2)->data(Role::dtime).toString(), QStringLiteral("0:00:03"));
    }
}

void TestScenarioSlots::typedTitle_data()
{
    QTest::addColumn<QString>("trigger");
    // typed goes into the title dialog. accept decides OK or Cancel. stored is the slot text
    // expected afterwards.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("stored");
    const QString longTitle(300, QLatin1Char('x'));
    // F9 removes "/", "*" and "\" from the typed title, while the window's action keeps them.
    QTest::newRow("F9 drops * / and \\") << "F9"
                                         << "a/b*c\\d" << true << "abcd";
    QTest::newRow("the window keeps them") << "actionaddText"
                                           << "a/b*c\\d" << true << "a/b*c\\d";
    QTest::newRow("the list's menu drops them") << "menu"
                                                << "a/b*c" << true << "abc";
    // 300 characters are cut to the first 255 with "..." appended, 258 in all; the window's action
    // keeps all 300.
    QTest::newRow("F9 cuts past 255")
        << "F9" << longTitle << true << longTitle.left(255) + QStringLiteral("...");
    QTest::newRow("the window does not") << "addTextAction" << longTitle << true << longTitle;
    // An accepted empty title still adds a slot, with empty text.
    QTest::newRow("an empty title") << "F9"
                                    << "" << true << "";
    QTest::newRow("cancelled") << "F9"
                               << "abc" << false << "";
}

void TestScenarioSlots::typedTitle()
{
    QFETCH(QString, trigger);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, stored);
    // The answerer must be in place before the trigger, because the dialog runs and is answered
    // inside the trigger call.
    typeIntoNextDialog(typed, accept);
    if (trigger == QLatin1String("menu"))
        m_window.view()->addContent(Kind::Title);
    else if (trigger == QLatin1String("F9"))
        QTest::keyClick(m_window.window(), Qt::Key_F9);
    else
        m_window.child<QAction>(trigger.toLatin1().constData())->trigger();
    // Only the first four entries are compared; the opening value is not checked here.
    QCOMPARE(m_dialog.mid(0, 4),
             (QStringList{QString::fromUtf8("Добавим Титр"), QString::fromUtf8("Напишите титр:"),
                          QString::fromUtf8("Сохранить"), QString::fromUtf8("Отмена")}));
    // On cancel nothing is added and the title, which has no scenario name here, gains no
    // asterisk.
    if (!accept) {
        QCOMPARE(m_window.model()->rowCount(), 0);
        QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий:"));
        return;
    }
    QCOMPARE(m_window.model()->rowCount(), 1);
    const QStandardItem *slot = m_window.model()->item(0);
    QCOMPARE(slot->text(), stored);
    QCOMPARE(slot->whatsThis(), stored);
    QCOMPARE(slot->data(Role::MType).toInt(), int(Kind::Title));
    // FOU 1 marks a typed title, unlike a title read from a file.
    QCOMPARE(slot->data(Role::FOU).toInt(), 1);
    // A typed title's UIN is 25 lower-case letters or digits, not a path.
    QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{25}$"))
                .match(slot->data(Role::UIN).toString())
                .hasMatch());
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий:*"));
}

void TestScenarioSlots::editSlot_data()
{
    // before is the slot to edit, either "title" or a file name. chosen is the file dialog's
    // answer. typed is the title dialog's answer. name and duration are expected after the edit.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("duration");
    // When several files are chosen, the last one replaces the slot: UIN is compared with
    // chosen.last().
    QTest::newRow("a film, three chosen: the third wins")
        << "one.mp4" << words("one.mp4 three.mp4 two.mp4") << ""
        << "two"
        << "0:00:03";
    // a.ts is 5 s long; its length arrives after the replacement, and the check waits for it.
    QTest::newRow("another film, its length read afterwards") << "one.mp4" << words("a.ts") << ""
                                                              << "a"
                                                              << "0:00:05";
    QTest::newRow("a missing film") << "gone.mp4" << words("three.mp4") << ""
                                    << "three"
                                    << "0:00:01";
    // A cancelled file dialog changes nothing, so the old name and 2 s length remain.
    QTest::newRow("a film, cancelled") << "one.mp4" << QStringList() << ""
                                       << "one"
                                       << "0:00:02";
    QTest::newRow("a picture") << "gone.png" << words("p.png") << ""
                               << "p"
                               << "";
    // Editing a title keeps "/" even though adding one by F9 would drop it.
    QTest::newRow("a title, typed without the filter") << "title" << QStringList() << "a/b"
                                                       << "a/b"
                                                       << "";
    // A title read from note.txt is edited as a typed title: the dialog opens on "note", and
    // afterwards FOU is 1 and loadedTxt is cleared.
    QTest::newRow("a title from a file")
        << "note.txt" << QStringList() << QString::fromUtf8("Своё") << QString::fromUtf8("Своё") << "";
}

void TestScenarioSlots::editSlot()
{
    QFETCH(QString, before);
    QFETCH(QStringList, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, duration);
    if (before == QLatin1String("title"))
        m_window.fill({QStringLiteral("s1"), QStringLiteral("title")});
    else {
        m_window.fill({QStringLiteral("s1")});
        m_window.ui()->addItem(m_window.file(before));
        QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
        m_window.pane()->document()->markSaved();
    }
    // An edit that changes something adds exactly one undo step; one that changes nothing adds
    // none.
    const int kept = m_window.pane()->editor()->history()->index();
    for (const QString &file : chosen)
        m_window.chosenFiles << m_window.file(file);
    // The title answerer is installed in every row. It only acts if a title dialog opens, so file
    // edits are unaffected.
    typeIntoNextDialog(typed);
    m_window.select({1});
    // Row 1 is the slot under edit, since s1 sits in row 0.
    m_window.view()->editActScript();

    const QStandardItem *slot = m_window.model()->item(1);
    QCOMPARE(slot->text(), name);
    // Waits up to 120 s, because a replacement film's length is read in the background.
    QTRY_COMPARE_WITH_TIMEOUT(slot->data(Role::dtime).toString(), duration, 120000);
    QTRY_VERIFY(m_window.settled());
    const bool changed = !chosen.isEmpty() || !typed.isEmpty();
    QCOMPARE(m_window.title().endsWith(QLatin1Char('*')), changed);
    QCOMPARE(m_window.pane()->editor()->history()->index(), kept + (changed ? 1 : 0));
    if (!changed)
        return;
    if (!typed.isEmpty()) {
        QCOMPARE(m_dialog.at(0), QString::fromUtf8("Добавим Титр"));
        // The title dialog opens on the slot's current name: "title" for a title, "note" for the
        // text from note.txt.
        QCOMPARE(m_dialog.at(4), before == QLatin1String("title") ? before : QStringLiteral("note"));
        QCOMPARE(slot->data(Role::FOU).toInt(), 1);
        QVERIFY(!slot->data(Role::loadedTxt).isValid());
    } else {
        QCOMPARE(slot->data(Role::UIN).toString(), m_window.file(chosen.last()));
        // The replacement file exists, so the slot is marked available (0) even when the old file
        // was missing.
        QCOMPARE(slot->data(Role::available).toInt(), 0);
        // The card shows the new file's picture, a film's still once it is read.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.model()->item(1)->icon().isNull(), 60000);
    }
    // One undo puts back the previous source: the "title" entry or the old file's path.
    m_window.pane()->undoAction()->trigger();
    QCOMPARE(m_window.model()->item(1)->data(Role::UIN).toString(),
             before == QLatin1String("title") ? QStringLiteral("title") : m_window.file(before));
    // The length read after the change comes back with it.
    m_window.pane()->redoAction()->trigger();
    QCOMPARE(m_window.model()->item(1)->text(), name);
    QCOMPARE(m_window.model()->item(1)->data(Role::dtime).toString(), duration);
}

// replaceFile acts on the index it is given, row 2, even though row 0 is selected.
void TestScenarioSlots::replaceFileOfThatSlot()
{
    m_window.fill({QStringLiteral("s1"), QStringLiteral("s2")});
    m_window.ui()->addItem(m_window.file(QStringLiteral("gone.mp4")));
    m_window.select({0});
    m_window.chosenFiles << m_window.file(QStringLiteral("one.mp4"));
    m_window.pane()->replaceFile(m_window.model()->index(2, 0));
    QCOMPARE(m_window.names(),
             (QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("one")}));
    // The missing gone.mp4 is replaced by an existing film, so the slot becomes available and is
    // renamed "one".
    QCOMPARE(m_window.model()->item(2)->data(Role::available).toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_window.model()->item(2)->data(Role::dtime).toString(),
                              QStringLiteral("0:00:02"), 120000);
}

// Another part of the program (the remote control) may take the slot away while a dialog is open.
void TestScenarioSlots::slotGoneWhileEditing()
{
    m_window.fill({QStringLiteral("s1"), QStringLiteral("s2")});
    m_window.ui()->addItem(m_window.file(QStringLiteral("gone.mp4")));
    m_window.select({2});
    // Removes row 2 from inside the file dialog, after the edit has started, and then still
    // returns a file.
    MessageSeam::setFileAnswerer([this](const FileRequest &) {
        m_window.pane()->editor()->removeSlots({2}, QStringLiteral("elsewhere"));
        return QStringList{m_window.file(QStringLiteral("one.mp4"))};
    });
    m_window.view()->editActScript();
    // The file chosen for the vanished slot goes nowhere: no row is added back and the others are
    // untouched.
    QCOMPARE(m_window.names(), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
}

void TestScenarioSlots::homeMadeQuestion_data()
{
    // trigger is "F10", "menu" or an action's object name. answers is what the slot should keep
    // after the editor returns "+A", "   ", "B".
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("answers");
    // F10 and the list's menu drop the blank answer, leaving {"A", "B"}.
    QTest::newRow("F10 leaves blank answers out") << "F10" << true << words("A B");
    QTest::newRow("the list's menu too") << "menu" << true << words("A B");
    // The window's action keeps the blank answer in place.
    QTest::newRow("the window keeps them")
        << "actionaddQuestion" << true
        << QStringList{QStringLiteral("A"), QStringLiteral("   "), QStringLiteral("B")};
    QTest::newRow("cancelled") << "F10" << false << QStringList();
}

void TestScenarioSlots::homeMadeQuestion()
{
    QFETCH(QString, trigger);
    QFETCH(bool, accept);
    QFETCH(QStringList, answers);
    const QString question = QString::fromUtf8("Сколько лап у паука?");
    // Every row answers the editor the same way; only "A" is marked good.
    answerNextQuestion(question, {QStringLiteral("+A"), QStringLiteral("   "), QStringLiteral("B")}, accept);
    if (trigger == QLatin1String("menu"))
        m_window.view()->addContent(Kind::Question);
    else if (trigger == QLatin1String("F10"))
        QTest::keyClick(m_window.window(), Qt::Key_F10);
    else
        m_window.child<QAction>(trigger.toLatin1().constData())->trigger();
    // The editor opens empty.
    QCOMPARE(m_questionShown, QStringList{QString()});
    QCOMPARE(m_questionTitle, QString::fromUtf8("Добавление вопроса"));
    if (!accept) {
        QCOMPARE(m_window.model()->rowCount(), 0);
        QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий:"));
        return;
    }
    QCOMPARE(m_window.model()->rowCount(), 1);
    const QStandardItem *slot = m_window.model()->item(0);
    QCOMPARE(slot->text(), question);
    QCOMPARE(slot->data(Role::MType).toInt(), int(Kind::Question));
    QCOMPARE(slot->data(Role::FOU).toInt(), 1);
    // Answers_Type 1 is set for questions made in the editor.
    QCOMPARE(slot->data(Role::Answers_Type).toInt(), 1);
    QCOMPARE(slot->data(Role::Answers).toStringList(), answers);
    QCOMPARE(slot->data(Role::GoodAnswer).toStringList(), QStringList{QStringLiteral("A")});
    // A home-made question has no UIN, unlike a typed title.
    QVERIFY(!slot->data(Role::UIN).isValid());
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий:*"));
}

void TestScenarioSlots::editQuestion_data()
{
    QTest::addColumn<bool>("fromLibrary");
    QTest::addColumn<bool>("renamed");
    // shown is what the editor displays on opening: the question, then each answer with "+" in
    // front when it is good.
    QTest::addColumn<QStringList>("shown");
    const QString question = QString::fromUtf8("Кто живёт в лесу?");
    // A collection's good answers are one text; an answer in it counts as good.
    QTest::newRow("a collection question")
        << true << false << QStringList{question, QString::fromUtf8("+Лиса"), QString::fromUtf8("Кит")};
    QTest::newRow("a home-made one") << false << false
                                     << QStringList{question, QStringLiteral("+A"), QStringLiteral("B")};
    // A renamed question still opens on its question text, not on the new display name.
    QTest::newRow("a renamed one shows its question")
        << false << true << QStringList{question, QStringLiteral("+A"), QStringLiteral("B")};
}

void TestScenarioSlots::editQuestion()
{
    QFETCH(bool, fromLibrary);
    QFETCH(bool, renamed);
    QFETCH(QStringList, shown);
    const QString question = QString::fromUtf8("Кто живёт в лесу?");
    if (fromLibrary) {
        // Drags the library's first question and drops it at (2, 2) in the scenario view.
        QStandardItemModel *questions = m_window.ui()->model(Section::Questions);
        std::unique_ptr<QMimeData> data(questions->mimeData({questions->index(0, 0)}));
        QVERIFY(m_window.drop(QPoint(2, 2), data.get()));
    } else {
        std::vector<std::unique_ptr<QStandardItem>> added;
        added.push_back(SlotBuilder::questionSlot(question, words("A B"), words("A")));
        // The operation stays alive until the end of the block, so it covers the insertSlots call.
        auto operation = m_window.pane()->editor()->begin();
        m_window.pane()->editor()->insertSlots(0, std::move(added), QStringLiteral("add"));
    }
    m_window.select({0});
    if (renamed) {
        // Renaming first makes the slot's display text differ from its question.
        typeIntoNextDialog(QStringLiteral("Quiz"));
        m_window.view()->renameActScript();
    }
    // The blank answer "  " must be dropped, so Answers ends up as {"Yes", "No"}.
    answerNextQuestion(QStringLiteral("Who?"),
                       {QStringLiteral("  "), QStringLiteral("+Yes"), QStringLiteral("No")});
    m_window.view()->editActScript();
    QCOMPARE(m_questionShown, shown);
    QCOMPARE(m_questionTitle, QString::fromUtf8("Изменение вопроса"));
    const QStandardItem *slot = m_window.model()->item(0);
    // A renamed slot keeps its display name "Quiz" and stores the edited question in ScnsPName. An
    // unrenamed slot shows the question itself and leaves ScnsPName unset.
    QCOMPARE(slot->text(), renamed ? QStringLiteral("Quiz") : QStringLiteral("Who?"));
    QCOMPARE(slot->data(Role::ScnsPName), renamed ? QVariant(QStringLiteral("Who?")) : QVariant());
    QCOMPARE(slot->data(Role::Answers).toStringList(), words("Yes No"));
    QCOMPARE(slot->data(Role::GoodAnswer).toStringList(), words("Yes"));
    QCOMPARE(slot->data(Role::FOU).toInt(), 1);
    QCOMPARE(slot->data(Role::Answers_Type).toInt(), 1);
}

void TestScenarioSlots::renameQuestion_data()
{
    QTest::addColumn<bool>("fromLibrary");
    QTest::newRow("a collection question") << true;
    QTest::newRow("a home-made question") << false;
}

void TestScenarioSlots::renameQuestion()
{
    QFETCH(bool, fromLibrary);
    const QString question = QString::fromUtf8("Кто живёт в лесу?");
    if (fromLibrary) {
        QStandardItemModel *questions = m_window.ui()->model(Section::Questions);
        std::unique_ptr<QMimeData> data(questions->mimeData({questions->index(0, 0)}));
        QVERIFY(m_window.drop(QPoint(2, 2), data.get()));
    } else {
        std::vector<std::unique_ptr<QStandardItem>> added;
        added.push_back(
            SlotBuilder::questionSlot(question, {QString::fromUtf8("Лиса")}, {QString::fromUtf8("Лиса")}));
        auto operation = m_window.pane()->editor()->begin();
        m_window.pane()->editor()->insertSlots(0, std::move(added), QStringLiteral("add"));
    }
    m_window.select({0});
    typeIntoNextDialog(QString::fromUtf8("Вопрос 1"));
    m_window.view()->renameActScript();
    // The rename dialog opens on the current question text, the fifth recorded entry.
    QCOMPARE(m_dialog,
             (QStringList{QString::fromUtf8("Переименование"), QString::fromUtf8("Введите новое имя:"),
                          QString::fromUtf8("Сохранить"), QString::fromUtf8("Отмена"), question}));
    // Renaming a second time must not overwrite ScnsPName with the first new name.
    typeIntoNextDialog(QString::fromUtf8("Вопрос 2"));
    m_window.view()->renameActScript();
    const QStandardItem *slot = m_window.model()->item(0);
    QCOMPARE(slot->text(), QString::fromUtf8("Вопрос 2"));
    QCOMPARE(slot->whatsThis(), QString::fromUtf8("Вопрос 2"));
    // ScnsPName still holds the original question after two renames.
    QCOMPARE(slot->data(Role::ScnsPName).toString(), question);
    // Each rename is its own undo step, so two undos return to the question text and clear
    // ScnsPName.
    m_window.pane()->undoAction()->trigger();
    m_window.pane()->undoAction()->trigger();
    QCOMPARE(m_window.model()->item(0)->text(), question);
    QVERIFY(!m_window.model()->item(0)->data(Role::ScnsPName).isValid());
}

// Lengths still being read keep no change out: the keys, the undo action and a drop work at
// once, and each length lands on its own slot afterwards.
void TestScenarioSlots::durationsHoldNothingUp()
{
    // The gate holds every length read until release() is called.
    ReadGate gate;
    // The hook is installed before F6, so both new films' reads are held.
    m_window.pane()->editor()->probe()->setBeforeRead(gate.hook());
    m_window.fill({QStringLiteral("s1")});
    m_window.chosenFiles =
        QStringList{m_window.file(QStringLiteral("clip.WEBM")), m_window.file(QStringLiteral("a.ts"))};
    QTest::keyClick(m_window.window(), Qt::Key_F6);
    // Both slots appear at once even though no length has been read yet.
    QCOMPARE(m_window.model()->rowCount(), 3);
    // Waits until at least one read is actually parked at the gate.
    QTRY_VERIFY(gate.waiting() > 0);
    QVERIFY(!m_window.pane()->busy());
    QVERIFY(m_window.pane()->undoAction()->isEnabled());
    m_window.select({0});
    // Delete on the selected row 0 removes s1.
    QTest::keyClick(m_window.view(), Qt::Key_Delete);
    QCOMPARE(m_window.names(), (QStringList{QStringLiteral("clip"), QStringLiteral("a")}));
    QTest::keyClick(m_window.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_window.names(),
             (QStringList{QStringLiteral("s1"), QStringLiteral("clip"), QStringLiteral("a")}));
    // Drags row 2 ("a") onto the upper half of row 0, which moves it to the top.
    std::unique_ptr<QMimeData> dragged(m_window.model()->mimeData({m_window.model()->index(2, 0)}));
    QVERIFY(m_window.drop(m_window.upperHalf(0), dragged.get()));
    QCOMPARE(m_window.names(),
             (QStringList{QStringLiteral("a"), QStringLiteral("s1"), QStringLiteral("clip")}));
    // The reads are still held, so lengths remain pending through all three changes.
    QVERIFY(m_window.pane()->editor()->lengthsPending() > 0);
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    // Taking the hook off stops it from holding reads in later tests.
    m_window.pane()->editor()->probe()->setBeforeRead(nullptr);
    // After the moves, a.ts (5 s) is in row 0 and clip.WEBM (2 s) in row 2, so each length
    // followed its slot.
    QCOMPARE(m_window.model()->item(0)->data(Role::dtime).toString(), QStringLiteral("0:00:05"));
    QCOMPARE(m_window.model()->item(2)->data(Role::dtime).toString(), QStringLiteral("0:00:02"));
}

// Expands to the test executable's main for this class.
LOVENTA_TEST_MAIN(TestScenarioSlots)
#include "tst_scenarioslots.moc"
