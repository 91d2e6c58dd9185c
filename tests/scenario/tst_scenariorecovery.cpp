#include <memory>

#include <QLockFile>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "scenario/disk/scenariorecovery.h"
#include "scenario/disk/slotrecordcache.h"
#include "scenario/file/recoveryfile.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/media/slotbuilder.h"
#include "testmain.h"

// The recovery copy at the end of a run: what stays for the next start, and that nothing
// touches it once the program has ended.
class TestScenarioRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void endOfTheRun_data();
    void endOfTheRun();

private:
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
    m_recovery = std::make_unique<ScenarioRecovery>(
        m_document.get(), [records = m_records.get()] { return records->recoveryRecords(); }, m_dir->path());
    QVERIFY(!m_recovery->copyPath().isEmpty());
}

void TestScenarioRecovery::cleanup()
{
    m_recovery.reset();
    m_records.reset();
    m_document.reset();
    m_editor.reset();
    m_dir.reset();
}

void TestScenarioRecovery::append(const QString &name)
{
    std::vector<std::unique_ptr<QStandardItem>> added;
    added.push_back(SlotBuilder::titleSlot(name, name));
    auto operation = m_editor->begin();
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
    m_recovery->discard();
    append(QStringLiteral("late"));
    m_recovery->writeNow();
    m_document->markSaved();
    m_recovery->waitForDisk();
    QCOMPARE(QFileInfo::exists(copy), !kept.isEmpty());
    if (!kept.isEmpty())
        QCOMPARE(ScnsStream::encode(ScnsStream::readFile(copy).value), before);
}

LOVENTA_TEST_MAIN(TestScenarioRecovery)
#include "tst_scenariorecovery.moc"
