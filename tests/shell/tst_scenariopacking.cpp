/*
 * These tests cover packing a scenario, in which each slot's file is copied into a Data folder
 * next to a new scenario file with the same base name. Each test writes and opens a lesson through
 * openLesson and picks how message boxes are answered with answerWith. It then calls pack, which
 * starts packing as the menu does and waits for ScnsPacking::finished, and checks the recorded
 * boxes, the files on disk and the model. Every test shares m_window and m_dir, and init waits for
 * the previous test's scenario to settle before resetting the window.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "collectionfixture.h"
#include "scenario/disk/filecopyprogress.h"
#include "scenario/disk/scnspacking.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/durationprobe.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "trashfixture.h"

// Lets QTest::addColumn and QFETCH carry a StandardButton in the rows of filesInTheMediaFolder.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

using Value = ScnsValue;
using List = ScnsValue::List;

namespace {

// Hands every window that is shown to its function.
class CloseOnShow : public QObject
{
public:
    // The filter is installed on the application, so it sees events for every object. Destroying
    // the object removes it, so a CloseOnShow on the stack watches only for the rest of that test.
    explicit CloseOnShow(std::function<void(QWidget *)> shown)
        : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~CloseOnShow() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show events also reach non-widget objects such as windows' handles, so the widget check
        // keeps static_cast sound.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_shown(static_cast<QWidget *>(watched));
        // Returning false lets the show go on normally; the function only observes it.
        return false;
    }

private:
    std::function<void(QWidget *)> m_shown;
};

} // namespace

class TestScenarioPacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void packAndOpen();
    void noKeepsUnsavedChanges();
    void filesInTheMediaFolder_data();
    void filesInTheMediaFolder();
    void repackAfterFilmsMoved();
    void emptyScenarioIsRefused();
    void collectionsStayReferences_data();
    void collectionsStayReferences();
    void closingTheCopyWindowCancels_data();
    void closingTheCopyWindowCancels();
    void noPackageName();
    void progressOfOneMebibyte();
    void progressWindow();
    void commandsDuringPacking_data();
    void commandsDuringPacking();

private:
    // Packs the open scenario as the menu does and waits until packing is over.
    void pack();
    // Writes a scenario of the window's film, a picture, a title and the records more at path and
    // opens it.
    void openLesson(const QString &path, const List &more = {});
    // Answers boxes offering button with it, any other with OK.
    void answerWith(QMessageBox::StandardButton button);
    // Looked up on every call rather than stored, so it always returns the ScnsPacking child that
    // the ui has now.
    ScnsPacking *packing() const { return m_window.ui()->findChild<ScnsPacking *>(); }

    ScenarioWindow m_window;
    // A single folder used by the tests that do not make their own. Packages written into it
    // (urok, keep) stay there for later tests in the same run.
    QTemporaryDir m_dir;
};

void TestScenarioPacking::initTestCase()
{
    QVERIFY(m_window.start());
    // openLesson refers to this file as a picture slot, so it has to exist before any lesson
    // opens. Its bytes are not a real image.
    QVERIFY(writeFixtureFile(m_window.file(QStringLiteral("p.png")), "png bytes"));
}

void TestScenarioPacking::init()
{
    // The lengths of a scenario opened by the test before are still arriving.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    // Resetting only after the wait means no late length result can land in the fresh window.
    m_window.reset();
}

void TestScenarioPacking::answerWith(QMessageBox::StandardButton button)
{
    // Each box is recorded before it is answered, which lets tests count the boxes and read their
    // texts, buttons and default.
    MessageSeam::setAnswerer([this, button](const MessageRequest &request) {
        m_window.messages << request;
        // Example: a packing question offering Ok|Save|Cancel, with button Open wanted, gets Ok.
        // This is how repackAfterFilmsMoved ends up trashing notes.mp4 while answering Open to the
        // final box.
        return request.buttons.testFlag(button) ? button : QMessageBox::Ok;
    });
}

void TestScenarioPacking::pack()
{
    // The spy is created before packing starts so that a finished emitted straight away, as for an
    // empty scenario, is still counted.
    QSignalSpy over(packing(), &ScnsPacking::finished);
    m_window.ui()->collectScn();
    // Waits up to 60 s for exactly one finished, so both a packing that hangs and a refusal that
    // never reports fail here.
    QTRY_COMPARE_WITH_TIMEOUT(over.size(), 1, 60000);
}

void TestScenarioPacking::openLesson(const QString &path, const List &more)
{
    // Rows 0 and 1 are the file slots one (the film) and p (the picture), and row 2 is a record
    // with the text title. Extra records follow from row 3.
    List records{
        Value(List{Value(1), Value(m_window.file(QStringLiteral("one.mp4"))), Value(1),
                   Value(QStringLiteral("one"))}),
        Value(List{Value(1), Value(m_window.file(QStringLiteral("p.png"))), Value(3),
                   Value(QStringLiteral("p"))}),
        Value(List{Value(2), Value(QStringLiteral("t")), Value(QStringLiteral("title"))}),
    };
    // Example: one extra record becomes row 3, which the opening message lists as 4, since its
    // numbering starts at 1.
    records.insert(records.end(), more.begin(), more.end());
    QVERIFY(writeFixtureFile(path, ScnsStream::encode(Value(records))));
    QVERIFY(m_window.ui()->openScn(path));
    // Packing before the slots settle would race with the length probes still under way.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
}

void TestScenarioPacking::packAndOpen()
{
    // A Cyrillic name checks that paths outside Latin-1 survive packing. The package folder is
    // this path without .scns.
    const QString folder = m_dir.filePath(QString::fromUtf8("урок"));
    openLesson(folder + QStringLiteral(".scns"));
    answerWith(QMessageBox::Open);
    QSignalSpy progress(packing(), &ScnsPacking::copyProgress);
    pack();
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.last().first().toInt(), 100);
    // With every file present, only one box appears: the success note offering to open the
    // package.
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().text, QString::fromUtf8("Сценарий успешно упакован в папку: <br><b>") +
                                                 folder +
                                                 QString::fromUtf8("</b><br> Открыть упакованную версию?"));
    // Answering Open replaces the open scenario with the packed copy, which is named after its
    // folder and kept inside it.
    QCOMPARE(m_window.ui()->scnFileName(), folder + QString::fromUtf8("/урок.scns"));
    // After reopening, slot paths point into the package's Data folder and the film is reported as
    // available.
    QCOMPARE(m_window.model()->item(0)->data(Role::UIN).toString(), folder + QStringLiteral("/Data/one.mp4"));
    QCOMPARE(m_window.model()->item(0)->data(Role::available).toInt(), 0);
    QCOMPARE(m_window.model()->item(1)->data(Role::UIN).toString(), folder + QStringLiteral("/Data/p.png"));
    // Packing copies; the source film stays where it was.
    QVERIFY(QFileInfo(m_window.file(QStringLiteral("one.mp4"))).isFile());
}

void TestScenarioPacking::noKeepsUnsavedChanges()
{
    const QString path = m_dir.filePath(QStringLiteral("keep.scns"));
    const QString gone = m_dir.filePath(QStringLiteral("gone & lost.mp4"));
    // The name uses <, > and & so that the report's HTML escaping can be checked.
    openLesson(path, {Value(List{Value(1), Value(gone), Value(1), Value(QStringLiteral("<gone>"))})});
    // Opening told of the missing file already.
    QCOMPARE(m_window.messages.size(), 1);
    QVERIFY(m_window.messages.first().text.startsWith(
        QString::fromUtf8("Не найдены файлы слотов:\n4. <gone>\n")));
    // Cleared so that only packing's boxes are counted below.
    m_window.messages.clear();
    // Renaming row 2 leaves the window with an unsaved change that the packed copy has to include.
    m_window.pane()->dialogs()->renameSlotTo(m_window.model()->index(2, 0), QStringLiteral("changed"));
    // Answering No keeps the original scenario open, unsaved change and all.
    answerWith(QMessageBox::No);
    pack();
    QCOMPARE(m_window.messages.size(), 1);
    // The slot whose file is missing is named, as markup cannot misread it.
    const QString folder = m_dir.filePath(QStringLiteral("keep"));
    // Both the slot name and its path are escaped, so & becomes &amp; and <gone> becomes
    // &lt;gone&gt;.
    QCOMPARE(m_window.messages.first().text,
             QString::fromUtf8("Сценарий упакован в папку: <br><b>") + folder +
                 QString::fromUtf8("</b><br>Эти слоты не упакованы:<br>&lt;gone&gt; (") +
                 QString(gone).replace(QLatin1Char('&'), QStringLiteral("&amp;")) +
                 QString::fromUtf8(")<br> Открыть упакованную версию?"));
    QCOMPARE(m_window.names(), (QStringList{QStringLiteral("one"), QStringLiteral("p"),
                                            QStringLiteral("changed"), QStringLiteral("<gone>")}));
    QCOMPARE(m_window.ui()->scnFileName(), path);
    // The star in the title shows the change is still unsaved in the original.
    QVERIFY(m_window.title().endsWith(QLatin1Char('*')));
    QCOMPARE(m_window.model()->item(0)->data(Role::UIN).toString(), m_window.file(QStringLiteral("one.mp4")));
    // The packed copy holds what the window held.
    const ScnsStream::ReadResult packed =
        ScnsStream::readFile(m_dir.filePath(QStringLiteral("keep/keep.scns")));
    // Record 2, field 2 is the renamed slot's name, so the package was written from the window's
    // current state and not from the file on disk.
    QCOMPARE(packed.value.list()[2].list()[2].text(), QStringLiteral("changed"));
}

void TestScenarioPacking::filesInTheMediaFolder_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("packed");
    // Ok trashes the stray file and packing goes on. Cancel stops packing. Save asks for another
    // place, and with no name given nothing is packed.
    QTest::newRow("to the trash") << QMessageBox::Ok << true;
    QTest::newRow("cancelled") << QMessageBox::Cancel << false;
    QTest::newRow("elsewhere, but no name given") << QMessageBox::Save << false;
}

// Files packing does not own are never deleted: they go to the trash once the teacher agrees,
// and the question names them and leans towards leaving them alone.
void TestScenarioPacking::filesInTheMediaFolder()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, packed);
    QTemporaryDir dir;
    // The stray file lies directly in Data and is named in the question.
    const QString stray = dir.filePath(QStringLiteral("s/Data/old.mp4"));
    // A file in a subfolder of Data is not listed in the question and survives in every row.
    const QString below = dir.filePath(QStringLiteral("s/Data/sub/keep.mp4"));
    QVERIFY(writeFixtureFile(stray, "old"));
    QVERIFY(writeFixtureFile(below, "below"));
    openLesson(dir.filePath(QStringLiteral("s.scns")));
    answerWith(answer);
    pack();
    const MessageRequest &question = m_window.messages.first();
    QCOMPARE(question.text,
             QString::fromUtf8(
                 "Папка <b>Data</b> проекта содержит файлы, которых нет в сценарии:<br>old.mp4<br><br>"
                 "Для упаковки проекта они будут перемещены в корзину.<br>Если хотите оставить их "
                 "на месте, укажите иное место для упаковки проекта."));
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Save | QMessageBox::Cancel);
    // The default button is Cancel, so a careless Enter leaves the files alone.
    QCOMPARE(question.defaultButton, QMessageBox::Cancel);
    QCOMPARE(question.buttonTexts.value(QMessageBox::Ok), QString::fromUtf8("Переместить в корзину"));
    // The stray file is gone from Data exactly when packing went ahead.
    QCOMPARE(QFileInfo::exists(stray), !packed);
    const QString trashed = TrashFixture::trashedPath(stray);
    QCOMPARE(QFileInfo::exists(trashed), packed);
    if (packed) {
        QFile file(trashed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        // Taken back out of the trash so the test leaves nothing behind there.
        QVERIFY(TrashFixture::removeTrashed(stray));
    }
    QVERIFY(QFileInfo::exists(below));
    // The scenario and the copied film appear only in rows where packing went ahead.
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("s/s.scns"))), packed);
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("s/Data/one.mp4"))), packed);
}

// A lesson packed once, whose films were then moved away, is packed again: the copies in the
// package stay and serve its slots, only what no slot names goes (to the trash), and the package
// still plays.
void TestScenarioPacking::repackAfterFilmsMoved()
{
    QTemporaryDir dir;
    const QString films = dir.filePath(QStringLiteral("films"));
    QVERIFY(QDir().mkpath(films));
    // The films are copied into a folder of their own so that moving that folder later cannot
    // touch the window's files.
    QVERIFY(QFile::copy(m_window.file(QStringLiteral("one.mp4")), films + QStringLiteral("/a.mp4")));
    QVERIFY(QFile::copy(m_window.file(QStringLiteral("p.png")), films + QStringLiteral("/p.png")));
    const List records{
        Value(List{Value(1), Value(films + QStringLiteral("/a.mp4")), Value(1), Value(QStringLiteral("a"))}),
        Value(List{Value(1), Value(films + QStringLiteral("/p.png")), Value(3), Value(QStringLiteral("p"))}),
    };
    const QString lesson = dir.filePath(QString::fromUtf8("урок.scns"));
    QVERIFY(writeFixtureFile(lesson, ScnsStream::encode(Value(records))));
    QVERIFY(m_window.ui()->openScn(lesson));
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    answerWith(QMessageBox::No);
    // The first pack makes the package that the second pack repacks into.
    pack();
    const QString media = dir.filePath(QString::fromUtf8("урок/Data"));
    QVERIFY(QFileInfo(media + QStringLiteral("/a.mp4")).isFile());
    // A file that no slot names, which the second pack must move to the trash.
    QVERIFY(writeFixtureFile(media + QStringLiteral("/notes.mp4"), "not the lesson's"));
    // With the sources gone, the second pack can only serve the slots from the package's own
    // copies.
    QVERIFY(QDir().rename(films, dir.filePath(QStringLiteral("moved"))));

    m_window.messages.clear();
    answerWith(QMessageBox::Open);
    pack();
    // Two boxes: the question naming notes.mp4, which is answered Ok since it lacks Open, and then
    // the success note.
    QCOMPARE(m_window.messages.size(), 2);
    QVERIFY2(m_window.messages[0].text.contains(QStringLiteral(":<br>notes.mp4<br><br>")),
             qPrintable(m_window.messages[0].text));
    QVERIFY2(m_window.messages[1].text.startsWith(QString::fromUtf8("Сценарий успешно упакован")),
             qPrintable(m_window.messages[1].text));
    // Only the slots' files are left in Data.
    QCOMPARE(QDir(media).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("a.mp4"), QStringLiteral("p.png")}));
    QVERIFY(QFileInfo::exists(TrashFixture::trashedPath(media + QStringLiteral("/notes.mp4"))));
    QVERIFY(TrashFixture::removeTrashed(media + QStringLiteral("/notes.mp4")));

    const ScnsStream::ReadResult packed =
        ScnsStream::readFile(dir.filePath(QString::fromUtf8("урок/урок.scns")));
    QVERIFY(packed.ok());
    // The packed scenario stores paths relative to itself, so the folder can be moved.
    QCOMPARE(packed.value.list()[0].list()[1].text(), QStringLiteral("./Data/a.mp4"));
    QCOMPARE(packed.value.list()[1].list()[1].text(), QStringLiteral("./Data/p.png"));
    // The packed scenario is open, and its film is one the media back-end reads.
    QCOMPARE(m_window.ui()->scnFileName(), dir.filePath(QString::fromUtf8("урок/урок.scns")));
    QCOMPARE(m_window.model()->item(0)->data(Role::UIN).toString(), media + QStringLiteral("/a.mp4"));
    QCOMPARE(m_window.model()->item(0)->data(Role::available).toInt(), 0);
    QString length;
    // Reading the packed copy's length shows the copy is a film the media back-end can play.
    m_window.pane()->editor()->probe()->getDurationMedia(media + QStringLiteral("/a.mp4"),
                                                         [&length](const QString &read) { length = read; });
    QTRY_COMPARE_WITH_TIMEOUT(length, QStringLiteral("0:00:02"), 120000);
}

void TestScenarioPacking::emptyScenarioIsRefused()
{
    QTemporaryDir dir;
    // Only a file name is set and no slot is opened, so packing meets a scenario with no slots.
    m_window.ui()->document()->setFileName(dir.filePath(QStringLiteral("e.scns")));
    pack();
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().title, QString::fromUtf8("Внимание ошибка!"));
    QCOMPARE(m_window.messages.first().text,
             QString::fromUtf8("Сценарий должен содержать хотя бы один слот"));
    // The refusal comes before anything is made on disk.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("e"))));
}

void TestScenarioPacking::collectionsStayReferences_data()
{
    QTest::addColumn<bool>("withCollection");
    // The collection row adds one record after the title, whose text is checked by count (1) in
    // the note.
    QTest::newRow("a collection slot") << true;
    QTest::newRow("none") << false;
}

void TestScenarioPacking::collectionsStayReferences()
{
    QFETCH(bool, withCollection);
    QTemporaryDir dir;
    // Only a title record is opened, so no file is copied and the one box is the final report.
    List records{Value(List{Value(2), Value(QStringLiteral("t")), Value(QStringLiteral("title"))})};
    if (withCollection)
        records.push_back(Value(List{Value(0), Value(QStringLiteral("U1")), Value(1),
                                     Value(QStringLiteral("V1")), Value(QStringLiteral("cat"))}));
    const QString lesson = dir.filePath(QStringLiteral("c.scns"));
    QVERIFY(writeFixtureFile(lesson, ScnsStream::encode(Value(records))));
    QVERIFY(m_window.ui()->openScn(lesson));
    answerWith(QMessageBox::No);
    pack();
    QCOMPARE(m_window.messages.size(), 1);
    const QString note =
        QString::fromUtf8("Слоты из коллекций (1) остались ссылками на свои коллекции: на другом "
                          "компьютере эти коллекции должны быть установлены. Какие из них там не "
                          "установлены, покажет команда <b>loventa-tool scns check</b>.");
    // The note about collection references appears only when such a slot is present.
    QCOMPARE(m_window.messages.first().text.contains(note), withCollection);
}

void TestScenarioPacking::closingTheCopyWindowCancels_data()
{
    QTest::addColumn<int>("closedCopy");
    // The files that must already be in Data when the given copy window is closed.
    QTest::addColumn<QStringList>("copiedBefore");
    QTest::newRow("the first copy") << 1 << QStringList();
    QTest::newRow("the second copy") << 2 << QStringList{QStringLiteral("one.mp4")};
}

// Closing a copy's window stops packing; the teacher is told so, and what stayed where. (The
// copy under way may have finished before the close was seen: then it is whole, and named.)
void TestScenarioPacking::closingTheCopyWindowCancels()
{
    QFETCH(int, closedCopy);
    QFETCH(QStringList, copiedBefore);
    QTemporaryDir dir;
    openLesson(dir.filePath(QStringLiteral("x.scns")));
    int shown = 0;
    // Counts copy windows as they are shown and closes the closedCopy-th one.
    CloseOnShow closer([&shown, closedCopy](QWidget *window) {
        if (qobject_cast<FileCopyProgress *>(window) && ++shown == closedCopy)
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    });
    pack();
    // No copy window opens after the cancelled one.
    QCOMPARE(shown, closedCopy);
    const QStringList left =
        QDir(dir.filePath(QStringLiteral("x/Data"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &copied : qAsConst(copiedBefore))
        QVERIFY(left.contains(copied));
    // Example: closing the second copy can leave one.mp4, and p.png as well if its copy finished
    // before the close was seen, so at most two files.
    QVERIFY(left.size() <= closedCopy);
    QCOMPARE(m_window.messages.size(), 1);
    QString text = QString::fromUtf8("Упаковка отменена.<br>Сценарий и его файлы остались на своих местах; "
                                     "упакованный сценарий не записан.");
    // The list of files left behind is added only when something stayed in Data.
    if (!left.isEmpty())
        text += QString::fromUtf8("<br><br>Файлы, скопированные до отмены, остались в папке <b>") +
                dir.filePath(QStringLiteral("x/Data")) + QStringLiteral("</b>:<br>") +
                left.join(QStringLiteral("<br>"));
    QCOMPARE(m_window.messages.first().text, text);
    // Cancelling writes no packed scenario.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x/x.scns"))));
    QVERIFY(QFileInfo(m_window.file(QStringLiteral("one.mp4"))).isFile());
}

void TestScenarioPacking::noPackageName()
{
    // The scenario's base name is empty, so there is no name for the package folder.
    const QString path = m_dir.filePath(QStringLiteral(".scns"));
    openLesson(path);
    // Read back and re-encoded so the comparison below is on the same encoding.
    const QByteArray before = ScnsStream::encode(ScnsStream::readFile(path).value);
    pack();
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().icon, QMessageBox::Critical);
    // The failure leaves the scenario file byte for byte as it was.
    QCOMPARE(ScnsStream::encode(ScnsStream::readFile(path).value), before);
    // No Data folder is made next to the scenario either.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("Data"))));
}

void TestScenarioPacking::progressOfOneMebibyte()
{
    QTemporaryDir dir;
    QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("big.mp4")), QByteArray(1024 * 1024, 'b')));
    QSignalSpy progress(packing(), &ScnsPacking::copyProgress);
    std::optional<ScnsPacker::CopyResult> copied;
    // Calls the copy step directly with a callback, skipping the rest of packing, to watch the
    // progress of one copy.
    packing()->copyShown(dir.filePath(QStringLiteral("big.mp4")), dir.filePath(QStringLiteral("copy.mp4")),
                         [&copied](const ScnsPacker::CopyResult &result) { copied = result; });
    QTRY_VERIFY(copied.has_value());
    QVERIFY(copied->ok());
    QList<int> seen;
    for (const QList<QVariant> &signal : qAsConst(progress))
        seen << signal.first().toInt();
    // The progress values climb in steps and end at 100.
    QCOMPARE(seen, (QList<int>{39, 78, 100}));
    // The copy is whole: every one of the 1024 × 1024 bytes arrived.
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("copy.mp4"))).size(), 1024 * 1024);
}

void TestScenarioPacking::progressWindow()
{
    // The window shows itself on construction; no show call is made before checking isVisible.
    FileCopyProgress window(QStringLiteral("/a/b.mp4"), QStringLiteral("/c/Data/b.mp4"));
    QVERIFY(window.isVisible());
    QVERIFY(window.isWindow());
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Упаковка файлов"));
    // Application modality keeps other input out while a file is copied.
    QCOMPARE(window.windowModality(), Qt::ApplicationModal);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(window.sourceText(), QString::fromUtf8("Источник: /a/b.mp4"));
    QCOMPARE(window.destinationText(), QString::fromUtf8("Назначение: /c/Data/b.mp4"));
    QCOMPARE(window.progress(), 0);
    QSignalSpy cancelled(&window, &FileCopyProgress::cancelled);
    // Closing the window is the only cancel shown here, and it emits cancelled exactly once.
    // closingTheCopyWindowCancels relies on this.
    window.close();
    QCOMPARE(cancelled.size(), 1);
}

void TestScenarioPacking::commandsDuringPacking_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("boxes");
    // A second pack command while packing runs is ignored: packing finishes once and shows one
    // box.
    QTest::newRow("a second click, ignored")
        << QStringLiteral("pack") << QStringList{QStringLiteral("packed")} << 1;
    // Nobody need be at the screen: the last box would hold the program open.
    QTest::newRow("the remote's exit, after packing, asking nothing")
        << QStringLiteral("exit") << QStringList{QStringLiteral("packed"), QStringLiteral("quit")} << 0;
    // The quit action waits until packing has finished and its box has been answered.
    QTest::newRow("the quit action, after packing's box")
        << QStringLiteral("quit") << QStringList{QStringLiteral("packed"), QStringLiteral("quit")} << 1;
}

// The copies run while the window's loop goes on: a command that arrives meanwhile never runs
// inside packing, and packing reports what it did as before.
void TestScenarioPacking::commandsDuringPacking()
{
    QFETCH(QString, command);
    QFETCH(QStringList, order);
    QFETCH(int, boxes);
    QTemporaryDir dir;
    openLesson(dir.filePath(QStringLiteral("d.scns")));
    answerWith(QMessageBox::No);
    QStringList seen;
    // Logs the order of packing's end and any quit request, as seen by the test.
    connect(packing(), &ScnsPacking::finished, this, [&seen] { seen << QStringLiteral("packed"); });
    connect(m_window.ui(), &MainUi::quitRequested, this, [&seen] { seen << QStringLiteral("quit"); });
    int windows = 0;
    MainUi *ui = m_window.ui();
    // Only the first copy window sends the command, queued so that it arrives from the event loop
    // in the middle of packing.
    CloseOnShow during([&windows, &command, ui](QWidget *window) {
        if (!qobject_cast<FileCopyProgress *>(window) || ++windows > 1)
            return;
        if (command == QLatin1String("pack"))
            QMetaObject::invokeMethod(ui, &MainUi::collectScn, Qt::QueuedConnection);
        else if (command == QLatin1String("exit"))
            QMetaObject::invokeMethod(ui, &MainUi::exitApp, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(ui, &MainUi::closeApp, Qt::QueuedConnection);
    });
    ui->collectScn();
    // Packing has to finish even with the command arriving partway through.
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(QStringLiteral("packed")), 60000);
    QTRY_COMPARE(seen, order);
    // Both lambdas capture the local seen by reference, so they are disconnected before it goes
    // out of scope and later tests cannot write to it.
    disconnect(packing(), &ScnsPacking::finished, this, nullptr);
    disconnect(m_window.ui(), &MainUi::quitRequested, this, nullptr);
    // One copy of the film and one of the picture, and the box that says packing is done unless
    // the program is leaving at the remote's word.
    QCOMPARE(windows, 2);
    QCOMPARE(m_window.messages.size(), boxes);
    if (boxes)
        QVERIFY(m_window.messages.first().text.startsWith(QString::fromUtf8("Сценарий успешно упакован")));
    // The package is complete in every row, whatever the command was.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("d/d.scns"))).isFile());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("d/Data/one.mp4"))).isFile());
}

LOVENTA_TEST_MAIN(TestScenarioPacking)
#include "tst_scenariopacking.moc"
