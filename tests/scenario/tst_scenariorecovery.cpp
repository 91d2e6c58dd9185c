/*
 * Tests how ScenarioRecovery keeps a recovery copy of the scenario being edited. It covers what
 * the copy holds at the end of a run, how a copy from a run that is gone is offered and restored,
 * how two programs share a copies folder, and how failing writes are reported. Each run wires a
 * ScnsEditor, a ScenarioDocument over its history, a SlotRecordCache over its model, and a
 * ScenarioRecovery that pulls records from that cache. Run holds one such set, and the fixture
 * members hold another, built in init and torn down in reverse order in cleanup. Questions go
 * through MessageSeam answerers that the tests set and clear. Faults come from files, folders, and
 * small or read-only mounts made by TestMounts.
 */
#include <memory>

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "scenario/disk/scenariorecovery.h"
#include "scenario/disk/slotrecordcache.h"
#include "scenario/file/recoveryfile.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/media/slotbuilder.h"
#include "testmain.h"
#include "testmounts.h"

namespace {

// One running program's scenario and its copies.
struct Run
{
    // document and records are declared before recovery, so both exist when it is built. The
    // lambda captures this and asks records for fresh records on each call.
    explicit Run(const QString &folder)
        : recovery(
              &document, [this] { return records.recoveryRecords(); }, folder)
    {
    }

    void append(const QString &name)
    {
        // Unlike the fixture's append, this one skips the insertion silently when begin() yields
        // nothing. The insertion runs while operation is held.
        std::vector<std::unique_ptr<QStandardItem>> added;
        added.push_back(SlotBuilder::titleSlot(name, name));
        if (auto operation = editor.begin())
            editor.insertSlots(editor.model()->rowCount(), std::move(added), QStringLiteral("add"));
    }

    // Members are built in this order and destroyed in reverse, so recovery goes first.
    ScnsEditor editor;
    ScenarioDocument document{editor.history()};
    SlotRecordCache records{editor.model()};
    ScenarioRecovery recovery;
};

ScnsValue::List titles(const QStringList &names)
{
    ScnsValue::List records;
    for (const QString &name : names)
        records.push_back(ScnsValue(ScnsValue::List{ScnsValue(2), ScnsValue(name), ScnsValue(name)}));
    return records;
}

QStringList namesOf(const ScnsValue::List &records)
{
    QStringList names;
    for (const ScnsValue &record : records)
        names << record.list().back().text();
    return names;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy such as a run that is gone leaves, last changed at changed when that is given.
QString leaveCopy(const QString &folder, const QStringList &names,
                  const QString &name = QStringLiteral("0rphan"), const QDateTime &changed = {})
{
    // The default name is "0rphan", which the rename warning in restoringNeverLosesTheCopy
    // expects.
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".scns");
    QFile file(path);
    // The recorded lesson path ends in lesson.scns, and the refusal notice names it «lesson».
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(RecoveryFile::encode({QStringLiteral("/lessons/lesson.scns"), titles(names)})) < 0)
        return QString();
    // Written out first: what a close still writes would make the copy new again.
    if (changed.isValid() && (!file.flush() || !file.setFileTime(changed, QFileDevice::FileModificationTime)))
        return QString();
    // The helper returns an empty string on any failure, so callers check for it.
    return path;
}

// What the next start is offered in folder: each question's slots, the first one restored.
QList<QStringList> offeredAtNextStart(const QString &folder)
{
    QList<QStringList> offered;
    // The answerer says Yes wherever Yes is a button and Ok otherwise, so restoring goes ahead.
    MessageSeam::setAnswerer([](const MessageRequest &request) {
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    // A fresh run in the folder stands for the next start. It is destroyed on return, so its own
    // end of run happens before the caller inspects the folder.
    Run next(folder);
    // The callback appends each offered copy's names and returns true to accept it.
    next.recovery.offer(nullptr, [&offered](const QString &, const ScnsValue::List &records) {
        offered << namesOf(records);
        return true;
    });
    // The answerer is cleared so it does not carry into later questions.
    MessageSeam::setAnswerer({});
    return offered;
}

} // namespace

// The recovery copy at the end of a run: what stays for the next start, and that nothing
// touches it once the program has ended.
class TestScenarioRecovery : public QObject
{
    Q_OBJECT

public:
    // Runs once before the tests, so the mounts that smallDisk and the read-only case make belong
    // to this process.
    static void initMain() { TestMounts::enterOwnNamespace(); }

private slots:
    void init();
    void cleanup();
    void endOfTheRun_data();
    void endOfTheRun();
    void restoringNeverLosesTheCopy_data();
    void restoringNeverLosesTheCopy();
    void twoPrograms();
    void newestCopyComesFirst_data();
    void newestCopyComesFirst();
    void failingCopiesAreToldOnce_data();
    void failingCopiesAreToldOnce();

private:
    // A folder on a small disk of the test's own; skips when no disk can be mounted.
    QString smallDisk(qint64 bytes);

    void append(const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScnsEditor> m_editor;
    std::unique_ptr<ScenarioDocument> m_document;
    std::unique_ptr<SlotRecordCache> m_records;
    std::unique_ptr<ScenarioRecovery> m_recovery;
};

void TestScenarioRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_editor = std::make_unique<ScnsEditor>();
    m_document = std::make_unique<ScenarioDocument>(m_editor->history());
    m_records = std::make_unique<SlotRecordCache>(m_editor->model());
    // Each test gets its own folder and its own editor, document, cache and recovery, all pointing
    // at m_dir.
    m_recovery = std::make_unique<ScenarioRecovery>(
        m_document.get(), [records = m_records.get()] { return records->recoveryRecords(); }, m_dir->path());
    QVERIFY(!m_recovery->copyPath().isEmpty());
}

void TestScenarioRecovery::cleanup()
{
    MessageSeam::setAnswerer({});
    // Teardown runs in reverse of init, because the recovery holds the document and the records
    // cache. Both mount points are unmounted before m_dir goes, so the folder is removed with
    // nothing mounted inside it.
    m_recovery.reset();
    m_records.reset();
    m_document.reset();
    m_editor.reset();
    TestMounts::unmount(m_dir->filePath(QStringLiteral("disk")));
    TestMounts::unmount(m_dir->filePath(QStringLiteral("copies")));
    m_dir.reset();
}

void TestScenarioRecovery::append(const QString &name)
{
    std::vector<std::unique_ptr<QStandardItem>> added;
    added.push_back(SlotBuilder::titleSlot(name, name));
    auto operation = m_editor->begin();
    // This fails the test if no editing operation could be begun.
    QVERIFY(operation);
    m_editor->insertSlots(m_editor->model()->rowCount(), std::move(added), QStringLiteral("add"));
}

void TestScenarioRecovery::endOfTheRun_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("changes left unsaved")
        << QStringList{QStringLiteral("a")} << QStringList{QStringLiteral("a")};
    QTest::newRow("changes dropped on purpose")
        << QStringList{QStringLiteral("a"), QStringLiteral("drop")} << QStringList();
    QTest::newRow("dropped, then changed again")
        << QStringList{QStringLiteral("a"), QStringLiteral("drop"), QStringLiteral("b")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("saved") << QStringList{QStringLiteral("a"), QStringLiteral("save")} << QStringList();
    QTest::newRow("nothing changed") << QStringList() << QStringList();
}

void TestScenarioRecovery::endOfTheRun()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, kept);
    // "drop" discards, "save" marks the document saved, and any other step appends a slot of that
    // name.
    for (const QString &step : qAsConst(steps)) {
        if (step == QLatin1String("drop"))
            m_recovery->discard();
        else if (step == QLatin1String("save"))
            m_document->markSaved();
        else
            append(step);
    }
    m_recovery->finish();
    const QString copy = m_recovery->copyPath();
    // A copy exists only when kept is non-empty, since discarding, saving or making no change
    // leave none. After "drop" and "b" the editor still holds "a", so the copy holds a and b.
    QCOMPARE(QFileInfo::exists(copy), !kept.isEmpty());
    if (!kept.isEmpty()) {
        const RecoveryFile::ReadResult read = RecoveryFile::read(copy);
        QVERIFY(read.ok());
        QStringList names;
        for (const ScnsValue &record : read.content.records)
            names << record.list().back().text();
        QCOMPARE(names, kept);
    }
    // The lock is free for the next start.
    QLockFile next(copy.left(copy.size() - 5) + QStringLiteral(".lock"));
    QVERIFY(next.tryLock(0));
    next.unlock();

    // Once the run has ended, nothing it does any more touches the copy.
    const QByteArray before =
        QFileInfo::exists(copy) ? ScnsStream::encode(ScnsStream::readFile(copy).value) : QByteArray();
    // Each of these calls would change or remove the copy during a run; after finish none may.
    m_recovery->discard();
    append(QStringLiteral("late"));
    m_recovery->writeNow();
    m_document->markSaved();
    // Waiting ensures that any write these calls might have started has ended before the check.
    m_recovery->waitForDisk();
    QCOMPARE(QFileInfo::exists(copy), !kept.isEmpty());
    if (!kept.isEmpty())
        QCOMPARE(ScnsStream::encode(ScnsStream::readFile(copy).value), before);
}

QString TestScenarioRecovery::smallDisk(qint64 bytes)
{
    const QString folder = m_dir->filePath(QStringLiteral("disk"));
    if (!QDir().mkpath(folder))
        return QString();
    const QString failed = TestMounts::smallDisk(folder, bytes);
    if (!failed.isEmpty())
        qInfo("no small disk of the test's own: %s", qUtf8Printable(failed));
    // On failure the helper logs why and returns empty, and the caller skips.
    return failed.isEmpty() ? folder : QString();
}

void TestScenarioRecovery::restoringNeverLosesTheCopy_data()
{
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<bool>("saved");
    // What the next start is offered once this run has ended.
    QTest::addColumn<QStringList>("next");
    const QStringList left{QStringLiteral("a"), QStringLiteral("b")};
    const QStringList changed{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("restore refused") << false << false << "" << false << left;
    QTest::newRow("restored, nothing modified") << true << false << "" << false << left;
    QTest::newRow("restored and changed") << true << true << "" << false << changed;
    QTest::newRow("restored and changed, then saved") << true << true << "" << true << QStringList();
    // This run's copy cannot take the copy's name, nor be written.
    QTest::newRow("write failing") << true << true << "blocked" << false << left;
    QTest::newRow("write failing, then saved") << true << true << "blocked" << true << QStringList();
    // The copy kept its own name, and this run's copy, once written, holds all of it.
    QTest::newRow("rename failing, write working")
        << true << true << "blocked, then freed" << false << changed;
    QTest::newRow("disk full") << true << true << "full" << false << left;
}

// A copy restored is gone only once the lesson is saved or dropped on purpose: it becomes this
// run's copy as it is, whatever this run manages to write after it.
void TestScenarioRecovery::restoringNeverLosesTheCopy()
{
    QFETCH(bool, taken);
    QFETCH(bool, changed);
    QFETCH(QString, disk);
    QFETCH(bool, saved);
    QFETCH(QStringList, next);
    // The fixture's recovery is dropped so only this test's runs act on the copies.
    m_recovery.reset();
    QString folder = m_dir->filePath(QStringLiteral("copies"));
    if (disk == QLatin1String("full")) {
        // A 64 KiB file system, so filling it is quick.
        const QString mounted = smallDisk(64 * 1024);
        if (mounted.isEmpty())
            QSKIP("a full disk needs a small file system of the test's own");
        folder = mounted + QStringLiteral("/copies");
    }
    const QString orphan = leaveCopy(folder, {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(!orphan.isEmpty());
    // The orphan's bytes are kept to prove later that they survive somewhere.
    const QByteArray left = bytesOf(orphan);

    auto run = std::make_unique<Run>(folder);
    QSignalSpy failing(&run->recovery, &ScenarioRecovery::copyFailing);
    QString filler;
    if (disk.startsWith(QLatin1String("blocked"))) {
        // A folder at this run's copy path blocks both the rename of the orphan and any write of
        // this run's copy.
        QVERIFY(QDir().mkpath(run->recovery.copyPath() + QStringLiteral("/in the way")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("0rphan.scns stays the recovery copy, it "
                                                               "cannot be renamed to .*: Is a directory")));
    }
    QStringList told;
    // told collects every message. A restore gives one question; a refusal gives the question plus
    // the notice checked below.
    MessageSeam::setAnswerer([&told](const MessageRequest &request) {
        told << request.text;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    QStringList restored;
    run->recovery.offer(nullptr, [&](const QString &, const ScnsValue::List &records) {
        // Returning false refuses the restore.
        if (!taken)
            return false;
        restored = namesOf(records);
        // The disk fills while the lesson is taken up.
        if (disk == QLatin1String("full"))
            filler = TestMounts::fill(folder);
        if (changed) {
            // Appending the restored names and marking the document unsaved makes the editor hold
            // a and b as a changed lesson.
            for (const QString &name : qAsConst(restored))
                run->append(name);
            run->document.markUnsaved();
        }
        return true;
    });
    MessageSeam::setAnswerer({});
    QCOMPARE(told.size(), taken ? 1 : 2);
    // filler is set only when the disk was filled.
    QCOMPARE(filler.isEmpty(), disk != QLatin1String("full"));
    if (!taken)
        QCOMPARE(told.last(), QString::fromUtf8("Сценарий «lesson» сейчас не удалось восстановить. Его копия "
                                                "не удалена: она будет предложена снова при следующем "
                                                "запуске программы."));
    // Right after the question, whatever this run writes later: the copy is on the disk.
    run->recovery.waitForDisk();
    // The original bytes are under the orphan's own name or under this run's copy path.
    QVERIFY(bytesOf(orphan) == left || bytesOf(run->recovery.copyPath()) == left);

    // The lock of the copy restored is gone, and its room with it.
    if (disk == QLatin1String("full"))
        QVERIFY(!TestMounts::fill(folder).isEmpty());
    if (disk == QLatin1String("blocked, then freed"))
        QVERIFY(QDir(run->recovery.copyPath()).removeRecursively());
    const bool failingWrites = disk == QLatin1String("blocked") || disk == QLatin1String("full");
    if (changed) {
        if (failingWrites)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("the recovery copy cannot be written: ")));
        run->append(QStringLiteral("c"));
        run->recovery.writeNow();
        run->recovery.waitForDisk();
        if (failingWrites)
            QTRY_COMPARE(failing.size(), 1);
    }
    if (saved)
        run->document.markSaved();
    // Destroying the run ends it, as quitting the program would.
    run.reset();
    // The next start has room for its own lock.
    if (!filler.isEmpty())
        QVERIFY(QFile::remove(filler));
    // One copy at most: a restored copy that this run's copy holds whole is needless.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.scns")}, QDir::Files).size(), next.isEmpty() ? 0 : 1);
    // The next start is offered exactly next, or nothing when next is empty.
    QCOMPARE(offeredAtNextStart(folder), next.isEmpty() ? QList<QStringList>() : QList<QStringList>{next});
}

void TestScenarioRecovery::twoPrograms()
{
    m_recovery.reset();
    const QString folder = m_dir->filePath(QStringLiteral("copies"));
    const QString orphan = leaveCopy(folder, {QStringLiteral("a")});
    QVERIFY(!orphan.isEmpty());
    auto first = std::make_unique<Run>(folder);
    Run second(folder);
    int askedSecond = 0;
    auto offerToSecond = [&second] {
        // The second program accepts whatever it is offered.
        second.recovery.offer(nullptr, [](const QString &, const ScnsValue::List &) { return true; });
    };
    bool secondStarting = false;
    // The first question to reach this answerer comes from the first program. Inside it, the
    // second program makes its offer. Meanwhile the flag makes any question the second program
    // asks count and be answered Discard instead of recursing.
    MessageSeam::setAnswerer([&](const MessageRequest &request) {
        if (secondStarting) {
            ++askedSecond;
            return QMessageBox::Discard;
        }
        // The second program starts while the first one's question is open.
        secondStarting = true;
        offerToSecond();
        secondStarting = false;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    first->recovery.offer(nullptr, [&first](const QString &, const ScnsValue::List &records) {
        for (const QString &name : namesOf(records))
            first->append(name);
        return true;
    });
    // The second program was never asked while the first one's question was open.
    QCOMPARE(askedSecond, 0);
    // Restored, the copy is the first program's own: the second, asked again, sees none.
    MessageSeam::setAnswerer([&askedSecond](const MessageRequest &) {
        ++askedSecond;
        return QMessageBox::Discard;
    });
    offerToSecond();
    QCOMPARE(askedSecond, 0);
    MessageSeam::setAnswerer({});
    first->append(QStringLiteral("b"));
    first.reset();
    // The first program added "b" to the restored "a", and the next start is offered that whole
    // list.
    QCOMPARE(offeredAtNextStart(folder), (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}}));
}

void TestScenarioRecovery::newestCopyComesFirst_data()
{
    QTest::addColumn<QString>("olderName");
    // Whichever copy the folder lists first, the newer one is asked about first.
    QTest::newRow("the older copy listed first") << "a-older";
    QTest::newRow("the older copy listed last") << "z-older";
}

// Copies left by two runs that are gone: the lesson changed last is the one the teacher is most
// likely to want.
void TestScenarioRecovery::newestCopyComesFirst()
{
    QFETCH(QString, olderName);
    m_recovery.reset();
    const QString folder = m_dir->filePath(QStringLiteral("copies"));
    const QDateTime now = QDateTime::currentDateTime();
    // The older copy was last changed two hours ago and the newer one an hour ago.
    QVERIFY(!leaveCopy(folder, {QStringLiteral("older")}, olderName, now.addSecs(-2 * 3600)).isEmpty());
    QVERIFY(!leaveCopy(folder, {QStringLiteral("newer")}, QStringLiteral("m-newer"), now.addSecs(-3600))
                 .isEmpty());
    // Only the newer copy's slots are offered.
    QCOMPARE(offeredAtNextStart(folder), QList<QStringList>{QStringList{QStringLiteral("newer")}});
}

void TestScenarioRecovery::failingCopiesAreToldOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("byItself");
    QTest::newRow("a file where the folder goes")
        << "file" << QString::fromUtf8("папку %1 нельзя создать: на её месте или выше лежит файл") << false;
    QTest::newRow("the copy's name taken by a folder")
        << "blocked" << QString::fromUtf8("ошибка записи в папку %1") << false;
    QTest::newRow("disk full") << "full" << QString::fromUtf8("на диске нет свободного места") << false;
    QTest::newRow("disk full, room made, no change since")
        << "full" << QString::fromUtf8("на диске нет свободного места") << true;
    QTest::newRow("read-only disk") << "read-only" << QString::fromUtf8("диск доступен только для чтения")
                                    << false;
}

// The teacher hears once that copies cannot be written, with the reason, and once that they can
// again; meanwhile the copy written last stays as it was.
void TestScenarioRecovery::failingCopiesAreToldOnce()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, byItself);
    m_recovery.reset();
    QString folder = m_dir->filePath(QStringLiteral("copies"));
    if (fault == QLatin1String("full")) {
        const QString mounted = smallDisk(64 * 1024);
        if (mounted.isEmpty())
            QSKIP("a full disk needs a small file system of the test's own");
        folder = mounted + QStringLiteral("/copies");
    } else if (fault == QLatin1String("file")) {
        // A file named data sits where the copies folder's parent would go, so data/copies cannot
        // be created.
        QVERIFY(writeFixtureFile(m_dir->filePath(QStringLiteral("data")), "a file"));
        folder = m_dir->filePath(QStringLiteral("data/copies"));
    }
    auto run = std::make_unique<Run>(folder);
    QSignalSpy failing(&run->recovery, &ScenarioRecovery::copyFailing);
    QSignalSpy again(&run->recovery, &ScenarioRecovery::copyWritesAgain);
    QSignalSpy written(&run->recovery, &ScenarioRecovery::copyWritten);
    QString filler;
    // For the other faults, a first copy holding "a" is written and copyWritten arrives within 5
    // s. In the "file" case nothing is written yet.
    if (fault != QLatin1String("file")) {
        run->append(QStringLiteral("a"));
        run->recovery.writeNow();
        QVERIFY(written.wait(5000));
    }
    const QByteArray before = bytesOf(run->recovery.copyPath());
    if (fault == QLatin1String("blocked")) {
        // The copy is replaced by a folder of the same name.
        QVERIFY(QFile::remove(run->recovery.copyPath()));
        QVERIFY(QDir().mkpath(run->recovery.copyPath() + QStringLiteral("/in the way")));
    } else if (fault == QLatin1String("full")) {
        filler = TestMounts::fill(folder);
        QVERIFY(!filler.isEmpty());
    } else if (fault == QLatin1String("read-only")) {
        const QString failed = TestMounts::readOnly(folder);
        // The test skips when the folder cannot be made read-only.
        if (!failed.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no read-only folder of the test's own: ") + failed));
    }

    // The warning of a failing write is expected.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("the recovery copy cannot be written: ")));
    // Three changes, each written and waited for, while the fault lasts.
    for (const QString &name : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
        run->append(name);
        run->recovery.writeNow();
        run->recovery.waitForDisk();
    }
    // copyFailing comes once, not once per write.
    QTRY_COMPARE(failing.size(), 1);
    // The reason's %1 is replaced by the folder in native separators.
    QCOMPARE(failing.first().first().toString(),
             QString(reason).replace(QStringLiteral("%1"), QDir::toNativeSeparators(folder)));
    QCOMPARE(run->recovery.failure(), failing.first().first().toString());
    if (fault != QLatin1String("blocked"))
        QCOMPARE(bytesOf(run->recovery.copyPath()), before);

    if (fault == QLatin1String("blocked")) {
        QVERIFY(QDir(run->recovery.copyPath()).removeRecursively());
    } else if (fault == QLatin1String("full")) {
        QVERIFY(QFile::remove(filler));
    } else if (fault == QLatin1String("read-only")) {
        // Unmounting leaves the folder writable again.
        QVERIFY(TestMounts::unmount(folder));
    } else {
        QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("data"))));
    }
    // With byItself the document stays unchanged, so the recovery must retry the pending write on
    // its own.
    if (!byItself) {
        run->append(QStringLiteral("e"));
        run->recovery.writeNow();
    }
    // Up to 15 s for the single copyWritesAgain.
    QVERIFY(again.wait(3 * 5000));
    QCOMPARE(again.size(), 1);
    QCOMPARE(failing.size(), 1);
    QVERIFY(run->recovery.failure().isEmpty());
    run->recovery.waitForDisk();
    QStringList expected{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    if (fault == QLatin1String("file"))
        expected.removeFirst();
    if (!byItself)
        expected << QStringLiteral("e");
    QCOMPARE(namesOf(RecoveryFile::read(run->recovery.copyPath()).content.records), expected);
}

LOVENTA_TEST_MAIN(TestScenarioRecovery)
#include "tst_scenariorecovery.moc"
