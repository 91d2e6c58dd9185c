/*
 * Checks what a fresh start of the whole application does with recovery copies found in its data
 * folder. Each test leaves copies, lock files or damaged files under XDG_DATA_HOME, then starts a
 * new application object, using stop to delete the previous one. Message boxes go through an
 * answerer that records every request in m_messages and replies for the user. The checks cover
 * offering and restoring copies, setting damaged ones aside, and leaving the copies of
 * still-running programs alone. They also cover the command-line file opening after the question,
 * which endings of the program keep a copy, how much a killed child process can lose, and how the
 * window reports failing copy writes. init gives each test an empty settings store and a new data
 * folder, and cleanup deletes the application and undoes any mount.
 */
#include <csignal>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "recoveryedits.h"
#include "scenario/disk/scenariorecovery.h"
#include "scenario/file/recoveryfile.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenariowindow.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "store/settingskeys.h"
#include "testmain.h"
#include "testmounts.h"
#include "windowfixture.h"

using Value = ScnsValue;
using List = ScnsValue::List;

// Lets the StandardButton column of offeredAtStart_data be stored in QTest data rows.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Builds one record per name, led by 2 and carrying the name in both of the next two places;
// namesOf later reads that name back as the row's text.
List titles(const QStringList &names)
{
    List records;
    for (const QString &name : names)
        records.push_back(Value(List{Value(2), Value(name), Value(name)}));
    return records;
}

// Row texts of the scenario model in order, used to compare a restored scenario with the records
// that were left.
QStringList namesOf(const QStandardItemModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->item(row)->text();
    return names;
}

} // namespace

// What the next start does with the copy a run left behind.
class TestRecoveryStart : public QObject
{
    Q_OBJECT

public:
    // Called before the test object runs, so the small disk that teacherIsToldWhenCopiesFail
    // mounts through TestMounts is made within the namespace this process entered.
    static void initMain() { TestMounts::enterOwnNamespace(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offeredAtStart_data();
    void offeredAtStart();
    void damagedCopyIsSetAside();
    void aRunningCopyKeepsItsCopy_data();
    void aRunningCopyKeepsItsCopy();
    void commandLineOpensAfterTheQuestion();
    void endingTheProgram_data();
    void endingTheProgram();
    void killedProgramLosesAtMostASecond();
    void refusedRestoreKeepsTheCopy();
    void teacherIsToldWhenCopiesFail_data();
    void teacherIsToldWhenCopiesFail();

private:
    // Starts the program with the data folder of this test; the recovery question is answered
    // with answer, and every other box with OK.
    bool start(QMessageBox::StandardButton answer, const QStringList &args = {});
    void stop();
    // Must equal ScenarioRecovery::defaultFolder(), which init checks after it points
    // XDG_DATA_HOME at m_data.
    QString recoveryFolder() const { return m_data->path() + QString::fromUtf8("/Ловента/recovery"); }
    // A copy such as a run that is gone leaves.
    QString leaveCopy(const QString &name, const RecoveryFile::Content &content, const QDateTime &changed);

    // Program folder with the data files and one collection database, shared by every test.
    QTemporaryDir m_app;
    // Replaced in each init, so every test starts with an empty data folder and no copies from
    // earlier tests.
    std::unique_ptr<QTemporaryDir> m_data;
    // Owned here; stop deletes it, and a new start always calls stop first.
    LoventaApp *m_loventa = nullptr;
    // Every box request seen by the answerer that start installs, in the order they were made.
    QList<MessageRequest> m_messages;
};

void TestRecoveryStart::initTestCase()
{
    setAppIdentity();
    // The data files are linked into the program folder, and dbs/one.db is written as the single
    // collection; writeCollection returns an empty string on success.
    QVERIFY(linkDataFiles(m_app.path()));
    QVERIFY(QDir(m_app.path()).mkdir(QStringLiteral("dbs")));
    QVERIFY(writeCollection(m_app.filePath(QStringLiteral("dbs/one.db")), natureCollection()).isEmpty());
}

void TestRecoveryStart::init()
{
    // Settings left by an earlier test could change what a start does, so they are cleared and
    // synced before each test.
    QSettings().clear();
    QSettings().sync();
    m_data = std::make_unique<QTemporaryDir>();
    // The recovery folder is derived from XDG_DATA_HOME, so each test's copies land in its own
    // m_data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    QCOMPARE(ScenarioRecovery::defaultFolder(), recoveryFolder());
    m_messages.clear();
}

void TestRecoveryStart::cleanup()
{
    stop();
    MessageSeam::setAnswerer({});
    // Removes the small disk that the "full" row of teacherIsToldWhenCopiesFail mounts at this
    // path.
    TestMounts::unmount(m_data->filePath(QStringLiteral("disk")));
}

bool TestRecoveryStart::start(QMessageBox::StandardButton answer, const QStringList &args)
{
    stop();
    // Only a box with the recovery title and more than an OK button gets answer. The notice about
    // a damaged copy shares that title but offers only OK, so it is answered with OK like every
    // other box.
    MessageSeam::setAnswerer([this, answer](const MessageRequest &request) {
        m_messages << request;
        return request.title == QString::fromUtf8("Восстановление сценария") &&
                       request.buttons != QMessageBox::Ok
                   ? answer
                   : QMessageBox::Ok;
    });
    m_loventa = new LoventaApp(nullptr, m_app.path());
    // start returns a false value on success, and the test then waits until the collections have
    // loaded.
    return !m_loventa->start(args) && waitUntilLoaded(m_loventa->ui()->collections());
}

void TestRecoveryStart::stop()
{
    delete m_loventa;
    m_loventa = nullptr;
}

QString TestRecoveryStart::leaveCopy(const QString &name, const RecoveryFile::Content &content,
                                     const QDateTime &changed)
{
    const QString path = recoveryFolder() + QLatin1Char('/') + name + QStringLiteral(".scns");
    // An empty result marks any failure, and callers check for it.
    if (!writeFixtureFile(path, RecoveryFile::encode(content)))
        return QString();
    QFile file(path);
    // The question shows when the copy was changed, taken from the file's modification time, so
    // the test sets that time to a known value.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(changed, QFileDevice::FileModificationTime))
        return QString();
    return path;
}

void TestRecoveryStart::offeredAtStart_data()
{
    // fileName is the file the copy belongs to, empty for a scenario never saved; shownName is how
    // the question names it.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("a lesson, restored")
        << QStringLiteral("/lessons/урок.scns") << QMessageBox::Yes << QString::fromUtf8("урок");
    QTest::newRow("a lesson, deleted")
        << QStringLiteral("/lessons/урок.scns") << QMessageBox::Discard << QString::fromUtf8("урок");
    QTest::newRow("never saved, restored")
        << QString() << QMessageBox::Yes << QString::fromUtf8("без названия");
}

void TestRecoveryStart::offeredAtStart()
{
    QFETCH(QString, fileName);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, shownName);
    List records = titles({QStringLiteral("t1")});
    // A record led by 0 whose fourth value, V1, must come back as the second row's Role::UIN.
    records.push_back(Value(List{Value(0), Value(QStringLiteral("U1")), Value(1), Value(QStringLiteral("V1")),
                                 Value(QString::fromUtf8("Кошка"))}));
    const QDateTime changed(QDate(2024, 3, 5), QTime(14, 7));
    const QString left = leaveCopy(QStringLiteral("5eed"), {fileName, records}, changed);
    QVERIFY(!left.isEmpty());
    QVERIFY(start(answer));

    // The answerer saw exactly one box, the recovery question.
    QCOMPARE(m_messages.size(), 1);
    const MessageRequest &question = m_messages.first();
    QCOMPARE(question.title, QString::fromUtf8("Восстановление сценария"));
    QCOMPARE(question.text, QString::fromUtf8("Найден несохранённый сценарий «") + shownName +
                                QString::fromUtf8("» (изменён 05.03.2024 14:07). Восстановить?"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::Discard);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    QCOMPARE(question.buttonTexts.value(QMessageBox::Yes), QString::fromUtf8("Восстановить"));
    QCOMPARE(question.buttonTexts.value(QMessageBox::Discard), QString::fromUtf8("Удалить"));
    // The left copy is gone whichever answer was given: restoring takes it over and Discard
    // deletes it.
    QVERIFY(!QFileInfo::exists(left));

    MainUi *ui = m_loventa->ui();
    ScenarioRecovery *recovery = ui->recovery();
    recovery->waitForDisk();
    if (answer == QMessageBox::Yes) {
        QCOMPARE(namesOf(ui->scenario()->model()),
                 (QStringList{QStringLiteral("t1"), QString::fromUtf8("Кошка")}));
        QCOMPARE(ui->scenario()->model()->item(1)->data(Role::UIN).toString(), QStringLiteral("V1"));
        QCOMPARE(ui->scnFileName(), fileName);
        // A restored scenario counts as unsaved, even though it names its old file.
        QVERIFY(ui->document()->isModified());
        // Undo cannot make it the file's again: the file never held these slots.
        QVERIFY(!ui->document()->history()->canUndo());
        // The dock's title ends with an asterisk for unsaved changes, and the file's base name
        // appears only when there is a file.
        const QString title =
            fileName.isEmpty() ? QString::fromUtf8("Сценарий:*") : QString::fromUtf8("Сценарий: урок*");
        QCOMPARE(
            ui->mainWindow()->findChild<QDockWidget *>(QStringLiteral("scenseDockWidget"))->windowTitle(),
            title);
        // The changes are this run's now: its own copy holds them.
        const RecoveryFile::ReadResult mine = RecoveryFile::read(recovery->copyPath());
        QVERIFY(mine.ok());
        QCOMPARE(mine.content.fileName, fileName);
        QCOMPARE(ScnsStream::encode(Value(mine.content.records)), ScnsStream::encode(Value(records)));
    } else {
        // After Discard the window starts empty and unchanged, and it writes no copy of its own.
        QCOMPARE(ui->scenario()->model()->rowCount(), 0);
        QVERIFY(!ui->document()->isModified());
        QVERIFY(!QFileInfo::exists(recovery->copyPath()));
    }
    // Nothing is offered twice.
    stop();
    m_messages.clear();
    QVERIFY(start(QMessageBox::Yes));
    QCOMPARE(m_messages.size(), answer == QMessageBox::Yes ? 1 : 0);
}

void TestRecoveryStart::damagedCopyIsSetAside()
{
    const QString damaged = recoveryFolder() + QStringLiteral("/dead.scns");
    QVERIFY(writeFixtureFile(damaged, "not a scenario"));
    // Reading the damaged file logs this warning, which the test expects so that it does not count
    // as a failure.
    QTest::ignoreMessage(
        QtWarningMsg, qUtf8Printable(damaged + QStringLiteral(": does not start with version 3 (byte 0)")));
    // A readable copy beside the damaged one shows that the start carries on past the damage.
    const QString good = leaveCopy(QStringLiteral("good"), {QString(), titles({QStringLiteral("t")})},
                                   QDateTime::currentDateTime());
    QVERIFY(start(QMessageBox::Discard));
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages[0].title, QString::fromUtf8("Восстановление сценария"));
    // The first box is an OK-only notice, so the answerer from start replies OK and not Discard.
    QCOMPARE(m_messages[0].buttons, QMessageBox::Ok);
    QVERIFY2(m_messages[0].text.contains(damaged), qPrintable(m_messages[0].text));
    QVERIFY(!QFileInfo::exists(damaged));
    // The damaged file is renamed rather than deleted, to a name beginning with
    // "dead.scns.damaged-", and the notice gives that name.
    const QStringList aside =
        QDir(recoveryFolder()).entryList({QStringLiteral("dead.scns.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY(m_messages[0].text.contains(aside.first()));
    // The start goes on, to the good copy and beyond.
    QVERIFY(m_messages[1].text.startsWith(QString::fromUtf8("Найден несохранённый сценарий")));
    // The second box, the question, was answered with Discard, so the good copy is deleted.
    QVERIFY(!QFileInfo::exists(good));
    QVERIFY(m_loventa->mainWindow()->isVisible());
}

void TestRecoveryStart::aRunningCopyKeepsItsCopy_data()
{
    QTest::addColumn<bool>("nativeLock");
    QTest::newRow("locked by the system") << true;
    // Some folders (network shares) hold no native locks: the lock's record alone says who runs.
    QTest::newRow("a lock record only") << false;
}

// A copy whose program still runs is never offered, however long ago it was written; once that
// program is gone, it is.
void TestRecoveryStart::aRunningCopyKeepsItsCopy()
{
    QFETCH(bool, nativeLock);
    const QString copy = leaveCopy(QStringLiteral("running"), {QString(), titles({QStringLiteral("t")})},
                                   QDateTime::currentDateTime());
    const QString lockPath = recoveryFolder() + QStringLiteral("/running.lock");
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A stale time of zero means the lock is never judged stale by its age alone.
    lock->setStaleLockTime(0);
    QVERIFY(lock->tryLock(0));
    if (!nativeLock) {
        // The same record, with this live process in it, but no lock held on the file.
        QFile record(lockPath);
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray bytes = record.readAll();
        record.close();
        lock.reset();
        QVERIFY(writeFixtureFile(lockPath, bytes));
    }
    // Held all day.
    QFile lockFile(lockPath);
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    // The lock file is dated eight hours back, so only the process it names, and not its age, can
    // show that the copy is still in use.
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-8 * 3600),
                                 QFileDevice::FileModificationTime));
    lockFile.close();
    QVERIFY(start(QMessageBox::Yes));
    // The copy of a still-running program is neither offered nor touched.
    QVERIFY(m_messages.isEmpty());
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(m_loventa->ui()->scenario()->model()->rowCount(), 0);

    // Releasing the native lock removes its file; the record-only lock is removed by hand.
    if (nativeLock)
        lock.reset();
    else
        QVERIFY(QFile::remove(lockPath));
    QVERIFY(start(QMessageBox::Yes));
    // With the lock gone the copy is offered, and Yes restores its single title.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(namesOf(m_loventa->ui()->scenario()->model()), QStringList{QStringLiteral("t")});
}

// A scenario named on the command line opens after the question; the restored changes are then
// settled like any others.
void TestRecoveryStart::commandLineOpensAfterTheQuestion()
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.scns"));
    QVERIFY(ScnsStream::writeFile(other, Value(titles({QStringLiteral("x")}))).ok());
    QVERIFY(!leaveCopy(QStringLiteral("left"),
                       {dir.filePath(QString::fromUtf8("урок.scns")), titles({QStringLiteral("t")})},
                       QDateTime::currentDateTime())
                 .isEmpty());
    QList<QString> asked;
    // Built by hand rather than through start, so the answerer below collects only box texts and
    // answers every box itself.
    m_loventa = new LoventaApp(nullptr, m_app.path());
    MessageSeam::setAnswerer([&asked](const MessageRequest &request) {
        asked << request.text;
        // Yes restores the copy; the save question that opening the command-line file then raises
        // has no Yes, so it gets Discard.
        if (request.buttons.testFlag(QMessageBox::Yes))
            return QMessageBox::Yes;
        return request.buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard : QMessageBox::Ok;
    });
    QVERIFY(!m_loventa->start({other}));
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].startsWith(QString::fromUtf8("Найден несохранённый сценарий «урок»")));
    // The restored copy counts as unsaved changes, so opening the named file first asks whether to
    // save them.
    QCOMPARE(asked[1], QString::fromUtf8("Сохранить изменения в сценарии «урок»?"));
    QCOMPARE(namesOf(m_loventa->ui()->scenario()->model()), QStringList{QStringLiteral("x")});
    QCOMPARE(m_loventa->ui()->scnFileName(), other);
}

void TestRecoveryStart::endingTheProgram_data()
{
    // how picks the way the program ends; changed says whether an unsaved change exists; offered
    // says whether the next start must find a copy.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("offered");
    QTest::newRow("the remote control's exit, changes unsaved") << "exit" << true << true;
    QTest::newRow("the quit action, changes not saved") << "quit" << true << false;
    QTest::newRow("the window closed, changes not saved") << "close" << true << false;
    QTest::newRow("the remote control's exit, nothing changed") << "exit" << false << false;
}

// The copy stays exactly when the program ends with changes nobody chose to drop.
void TestRecoveryStart::endingTheProgram()
{
    QFETCH(QString, how);
    QFETCH(bool, changed);
    QFETCH(bool, offered);
    QVERIFY(start(QMessageBox::Yes));
    MainUi *ui = m_loventa->ui();
    if (changed) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lesson.scns"));
        QVERIFY(ScnsStream::writeFile(path, Value(titles({QStringLiteral("a"), QStringLiteral("b")}))).ok());
        QVERIFY(ui->openScn(path));
        // Selecting the first slot and deleting it leaves only "b" and marks the scenario changed.
        ui->scenario()->view()->selectionModel()->select(ui->scenario()->model()->index(0, 0),
                                                         QItemSelectionModel::Select);
        ui->deleteScnsItem();
        QVERIFY(ui->document()->isModified());
    }
    // The changes are not yet in a copy: the end of the program writes them itself.
    MessageSeam::setAnswerer([](const MessageRequest &request) {
        // Every save question is answered with Discard, so only an ending that never asks can
        // leave a copy behind.
        return request.buttons.testFlag(QMessageBox::Discard) ? QMessageBox::Discard : QMessageBox::Ok;
    });
    // Queued so that the ending runs inside exec's event loop, and exec then returns.
    QTimer::singleShot(0, ui, [ui, how] {
        if (how == QLatin1String("exit"))
            ui->exitApp();
        else if (how == QLatin1String("quit"))
            ui->closeApp();
        else
            ui->mainWindow()->close();
    });
    QCOMPARE(m_loventa->exec(), 0);
    stop();
    QVERIFY(start(QMessageBox::Yes));
    // Only the exit row, which never asks about the change, leaves a copy, and that copy holds the
    // edited scenario.
    QCOMPARE(m_messages.size(), offered ? 1 : 0);
    if (offered)
        QCOMPARE(namesOf(m_loventa->ui()->scenario()->model()), QStringList{QStringLiteral("b")});
}

// The program, editing by itself, is killed at random moments; each next start offers a copy
// that holds every change made up to a second before the kill.
void TestRecoveryStart::killedProgramLosesAtMostASecond()
{
    // The seed is logged so that a failing run's kill moments can be drawn again.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill moments drawn with seed %u", seed);
    for (int run = 0; run < 6; ++run) {
        QTemporaryDir data;
        QTemporaryDir lessons;
        const QString lesson = lessons.filePath(QString::fromUtf8("урок.scns"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each run gets a new data folder, so only that run's copy can be offered.
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QMap<int, qint64> made;
        qint64 savedAt = -1;
        QByteArray pending;
        // The driver writes lines of two fields: "saved <ms>" once, then "<change> <ms>" for each
        // change made. A partial line stays in pending until its newline arrives, and lines of any
        // other shape are skipped.
        auto readLines = [&] {
            pending += child.readAllStandardOutput();
            int end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> fields = pending.left(end).split(' ');
                pending.remove(0, end + 1);
                if (fields.size() != 2)
                    continue;
                if (fields[0] == "saved")
                    savedAt = fields[1].toLongLong();
                else
                    made.insert(fields[0].toInt(), fields[1].toLongLong());
            }
        };
        connect(&child, &QProcess::readyReadStandardOutput, &child, readLines);
        child.start(QStringLiteral(RECOVERY_DRIVER), {m_app.path(), lesson});
        QVERIFY(child.waitForStarted());
        // The kill timer starts only after the driver has reported saving the lesson.
        QTRY_VERIFY_WITH_TIMEOUT(savedAt >= 0, 60000);
        // The kill comes between 300 and 3299 ms after the timer is set.
        const int delay = 300 + int(random.bounded(3000));
        qint64 killedAt = -1;
        QTimer::singleShot(delay, &child, [&] {
            ::kill(pid_t(child.processId()), SIGKILL);
            QElapsedTimer clock;
            clock.start();
            // The kill moment is read as QElapsedTimer's msecsSinceReference, the value compared
            // against the times the driver reports.
            killedAt = clock.msecsSinceReference();
        });
        QTRY_VERIFY_WITH_TIMEOUT(killedAt >= 0 && child.state() == QProcess::NotRunning, 60000);
        // Reads whatever output arrived between the last signal and the process ending.
        readLines();
        QVERIFY2(!made.isEmpty(), "the program made no change");

        // Every change reported a second before the kill must be there; one made but not yet
        // reported may be.
        int surely = 0;
        // surely is the highest change reported at least 1000 ms before the kill. For example,
        // with changes 1, 2 and 3 at 1000, 1800 and 2600 and the kill at 3000, the limit is 2000,
        // so surely is 2.
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            if (it.value() <= killedAt - 1000)
                surely = it.key();
        }
        // One past the last reported change, since a change made but not yet reported may already
        // be in the copy; in the example above, last is 4.
        const int last = made.lastKey() + 1;
        // The next start in this process reads the copy from the data folder the killed driver
        // used.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        m_messages.clear();
        QVERIFY(start(QMessageBox::Yes));
        // Killed within a second of its first change, it owes nothing; the saved lesson stands.
        if (surely == 0 && m_messages.isEmpty()) {
            qInfo("run %d: killed %lld ms after the save, no copy needed yet", run, killedAt - savedAt);
            stop();
            continue;
        }
        QCOMPARE(m_messages.size(), 1);
        const QStringList restored = namesOf(m_loventa->ui()->scenario()->model());
        int matched = -1;
        // Searches from last down to surely for the change count whose scenario, by
        // RecoveryEdits::after, equals what was restored; anything older than surely fails.
        for (int k = last; k >= surely && matched < 0; --k) {
            if (RecoveryEdits::after(k) == restored)
                matched = k;
        }
        QVERIFY2(matched >= 0,
                 qPrintable(QStringLiteral("run %1 killed %2 ms after the save: %3 changes made, "
                                           "%4 surely kept, restored %5")
                                .arg(run)
                                .arg(killedAt - savedAt)
                                .arg(last)
                                .arg(surely)
                                .arg(restored.join(QLatin1Char(' ')))));
        qInfo("run %d: killed %lld ms after the save, after change %d; the copy holds change %d, it had to "
              "hold %d",
              run, killedAt - savedAt, last - 1, matched, surely);
        // The restored scenario names the driver's lesson file and counts as unsaved.
        QCOMPARE(m_loventa->ui()->scnFileName(), lesson);
        QVERIFY(m_loventa->ui()->document()->isModified());
        stop();
    }
}

// A copy the window cannot take when it is offered stays for the next start, and the teacher
// hears so.
void TestRecoveryStart::refusedRestoreKeepsTheCopy()
{
    QVERIFY(start(QMessageBox::Yes));
    QVERIFY(m_messages.isEmpty());
    // The copy is left after this run has started, so only offerRecovery below can offer it.
    const QString left = leaveCopy(QStringLiteral("left"),
                                   {QStringLiteral("/lessons/урок.scns"), titles({QStringLiteral("t")})},
                                   QDateTime::currentDateTime());
    QVERIFY(!left.isEmpty());
    MainUi *ui = m_loventa->ui();
    {
        // The scenario is busy with something else when the copy is offered.
        auto busy = ui->scenario()->editor()->begin();
        QVERIFY(busy);
        ui->offerRecovery();
    }
    // The first box is the question, answered Yes, and the second reports that restoring failed
    // and that the copy was kept.
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages[1].text,
             QString::fromUtf8("Сценарий «урок» сейчас не удалось восстановить. Его копия не "
                               "удалена: она будет предложена снова при следующем запуске "
                               "программы."));
    QCOMPARE(ui->scenario()->model()->rowCount(), 0);
    // Waits for disk work to finish so a queued removal would show before the check that the copy
    // exists.
    ui->recovery()->waitForDisk();
    QVERIFY(QFileInfo::exists(left));

    stop();
    m_messages.clear();
    QVERIFY(start(QMessageBox::Yes));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(namesOf(m_loventa->ui()->scenario()->model()), QStringList{QStringLiteral("t")});
}

void TestRecoveryStart::teacherIsToldWhenCopiesFail_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // reason is the failure text shown in the window, with %1 standing for the recovery folder's
    // path.
    QTest::newRow("write failing: a file where the data folder goes")
        << "file" << QString::fromUtf8("папку %1 нельзя создать: на её месте или выше лежит файл");
    QTest::newRow("disk full") << "full" << QString::fromUtf8("на диске нет свободного места");
}

// The window says once, under the scenario, that copies cannot be written and why, and says
// again when they can; no box stops the lesson.
void TestRecoveryStart::teacherIsToldWhenCopiesFail()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QString dataHome;
    if (fault == QLatin1String("file")) {
        // A plain file named "blocked" sits where the data folder's parent should be, so the
        // folder can never be made.
        QVERIFY(writeFixtureFile(m_data->filePath(QStringLiteral("blocked")), "a file"));
        dataHome = m_data->filePath(QStringLiteral("blocked/data"));
    } else {
        dataHome = m_data->filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(dataHome));
        // A 256 KiB disk mounted at dataHome; the test is skipped when such a disk cannot be made.
        const QString failed = TestMounts::smallDisk(dataHome, 256 * 1024);
        if (!failed.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no small disk of the test's own: ") + failed));
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString folder = dataHome + QString::fromUtf8("/Ловента/recovery");
    QVERIFY(start(QMessageBox::Yes));
    MainUi *ui = m_loventa->ui();
    ScnsPane *pane = ui->scenario();
    QTemporaryDir dir;
    const QString lesson = dir.filePath(QStringLiteral("lesson.scns"));
    QVERIFY(ScnsStream::writeFile(
                lesson, Value(titles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})))
                .ok());
    // The lesson is opened before the disk is filled, so only the copy writes meet the full disk.
    QVERIFY(ui->openScn(lesson));
    QString filler;
    if (fault == QLatin1String("full")) {
        // Filling happens only now, after the start has written what it needs under the data
        // folder.
        filler = TestMounts::fill(dataHome);
        QVERIFY(!filler.isEmpty());
    }
    auto *line = ui->mainWindow()->findChild<QLabel *>(QStringLiteral("scnsRecoveryLabel"));
    QVERIFY(line);
    QVERIFY(!line->isVisible());
    QSignalSpy failing(ui->recovery(), &ScenarioRecovery::copyFailing);
    QSignalSpy again(ui->recovery(), &ScenarioRecovery::copyWritesAgain);
    // Removes the first slot inside its own editor operation, which makes one unsaved change and
    // so starts a copy write.
    auto removeFirst = [pane] {
        if (auto operation = pane->editor()->begin())
            pane->editor()->removeSlots({0}, QStringLiteral("remove"));
    };

    // Each failed write logs a warning starting with this text, which the test expects.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("the recovery copy cannot be written: ")));
    removeFirst();
    QTRY_VERIFY(line->isVisible());
    // The label names the failure, with the folder path in native separators in place of %1, and
    // ends with a full stop.
    QCOMPARE(line->text(),
             QString::fromUtf8("Не удаётся сохранять копию для восстановления: ") +
                 QString(reason).replace(QStringLiteral("%1"), QDir::toNativeSeparators(folder)) +
                 QLatin1Char('.'));
    // The failure is reported only in the label: no box is shown.
    QCOMPARE(m_messages.size(), 0);
    // A second failure says nothing more.
    removeFirst();
    // Forces another write at once; the failure count is checked below, after the recovery.
    ui->recovery()->writeNow();

    // Removing the blocker frees the space or the folder path, so the next write can succeed.
    if (fault == QLatin1String("file"))
        QVERIFY(QFile::remove(m_data->filePath(QStringLiteral("blocked"))));
    else
        QVERIFY(QFile::remove(filler));
    // Undoing one removal from "c" alone gives "b" and "c", so the copy must hold two records.
    ui->scenario()->undoAction()->trigger();
    ui->recovery()->writeNow();
    QVERIFY(again.wait(5000));
    // Two failures brought one copyFailing signal, and one success after them brought one
    // copyWritesAgain.
    QCOMPARE(failing.size(), 1);
    QCOMPARE(again.size(), 1);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QString::fromUtf8("Копия для восстановления снова сохраняется."));
    QCOMPARE(m_messages.size(), 0);
    ui->recovery()->waitForDisk();
    const RecoveryFile::ReadResult copy = RecoveryFile::read(ui->recovery()->copyPath());
    QVERIFY2(copy.ok(), qPrintable(copy.detail));
    QCOMPARE(copy.content.records.size(), size_t(2));
}

LOVENTA_TEST_MAIN(TestRecoveryStart)
#include "tst_recoverystart.moc"
