/*
 * Tests an editor that changes a list of scenario slots only inside an operation taken from
 * begin(), and records each change on an undo history. Each test gets a fresh editor whose model
 * already holds six title slots a to f, and a model tester that checks every signal the model
 * sends. Most tests open an operation, change the list, let the guard go at the end of its scope,
 * and then compare the names in row order after undo and redo. The last four tests cover lengths
 * read for media files in the background by the editor's probe, which must land on the right slots
 * without adding history steps.
 */
#include <memory>

#include <QAbstractItemModelTester>
#include <QListView>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "mediafixture.h"
#include "readgate.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/slotbuilder.h"
#include "store/itemroles.h"
#include "testmain.h"

namespace {

std::unique_ptr<QStandardItem> named(const QString &name)
{
    // The slot's text is the name, so order() reads back exactly the names the tests pass in.
    return SlotBuilder::titleSlot(name, name);
}

std::vector<std::unique_ptr<QStandardItem>> named(const QStringList &names)
{
    // Builds a vector because insertSlots takes its slots by move, and so owns them.
    std::vector<std::unique_ptr<QStandardItem>> items;
    for (const QString &name : names)
        items.push_back(named(name));
    return items;
}

QStringList order(const QStandardItemModel *model)
{
    // Reads only top-level rows. After init it gives a, b, c, d, e, f.
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->item(row)->text();
    return names;
}

QStringList letters(const char *text)
{
    // Empty parts are skipped, so letters("") gives an empty list rather than one empty name.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList steps(const char *text)
{
    // Splits on a comma followed by a space, so a step keeps its own spaces: "remove 3, undo"
    // gives "remove 3" and "undo".
    return QString::fromLatin1(text).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// What a slot holds, every role and its flags, to tell whether an undo brought all of it back.
QString describe(const QStandardItem *slot)
{
    QString text;
    // Prints the whole role map and then the flags into one string, so two slots compare equal
    // only when every role and flag matches.
    QDebug(&text) << slot->model()->itemData(slot->index()) << slot->flags();
    return text;
}

} // namespace

// Each test slot runs against the editor built in init and dropped in cleanup, so no edit or
// pending length carries over to the next slot.
class TestScnsEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changesUndo_data();
    void changesUndo();
    void replacedSlotComesBackWhole();
    void hundredStepsBack();
    void randomEdits();
    void moveKeepsViewState();
    void recordsFromAnotherList();
    void ownDragIsRecognised();
    void secondChangeWaits();
    void durationFillsIn();
    void lengthsLandOnTheirSlots_data();
    void lengthsLandOnTheirSlots();
    void afreshAsksNoMore();

private:
    // Holds the five sound files made once in initTestCase; it lives as long as the test object.
    QTemporaryDir m_media;
    std::unique_ptr<ScnsEditor> m_editor;
    // Watches the model of the current editor for the whole test.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Not owned: it points at the model of m_editor and is refreshed in init.
    ScnsModelClass *m_model = nullptr;
};

void TestScnsEditor::initTestCase()
{
    // Sounds of 1 to 5 seconds: a length that lands on the wrong slot shows.
    const char *names[] = {"one", "two", "three", "four", "five"};
    // File i lasts i + 1.5 seconds, so "one" lasts 1.5 s and is expected to show as 0:00:01, the
    // half second dropped. makeMedia returns an empty string when it succeeds.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(makeMedia(m_media.filePath(QLatin1String(names[i]) + QStringLiteral(".wav")), i + 1.5),
                 QString());
}

void TestScnsEditor::init()
{
    m_editor = std::make_unique<ScnsEditor>();
    m_model = m_editor->model();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The guard lives until the end of init, so the fixture insert is a finished operation before
    // any test body begins.
    auto operation = m_editor->begin();
    m_editor->insertSlots(0, named(letters("a b c d e f")), QStringLiteral("fixture"));
}

void TestScnsEditor::cleanup()
{
    // The tester is dropped before the editor, while the model it watches still exists.
    m_tester.reset();
    m_editor.reset();
}

void TestScnsEditor::changesUndo_data()
{
    // "rows" is used by remove and move, "at" by insert and move, and "after" is the expected
    // order of names.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("insert in the middle") << "insert" << QList<int>() << 2 << letters("a b x y c d e f");
    QTest::newRow("insert at the end") << "insert" << QList<int>() << 6 << letters("a b c d e f x y");
    // Rows 4 and 1 are e and b. The removal must not depend on the order in which the rows were
    // picked.
    QTest::newRow("delete 2 and 5, picked in reverse")
        << "remove" << QList<int>{4, 1} << 0 << letters("a c d f");
    QTest::newRow("delete all") << "remove" << QList<int>{0, 1, 2, 3, 4, 5} << 0 << QStringList();
    // "at" counts positions in the list before the move: 5 is in front of f. The moved a and c
    // keep their own order there, giving b d e a c f.
    QTest::newRow("move 1 and 3 behind 5") << "move" << QList<int>{0, 2} << 5 << letters("b d e a c f");
    QTest::newRow("move to the end") << "move" << QList<int>{0, 2} << 6 << letters("b d e f a c");
    QTest::newRow("move the last to the front") << "move" << QList<int>{5} << 0 << letters("f a b c d e");
}

void TestScnsEditor::changesUndo()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, rows);
    QFETCH(int, at);
    QFETCH(QStringList, after);
    // Taken before the operation opens, so undo is checked against the list exactly as it was.
    const QStringList before = order(m_model);
    {
        // The inner block ends the operation before the list is compared.
        auto operation = m_editor->begin();
        QVERIFY(operation);
        // Insert uses "at" and leaves "rows" empty; remove uses only "rows"; move uses both.
        if (change == QLatin1String("insert"))
            m_editor->insertSlots(at, named(letters("x y")), QStringLiteral("insert"));
        else if (change == QLatin1String("remove"))
            m_editor->removeSlots(rows, QStringLiteral("remove"));
        else
            m_editor->moveSlots(rows, at);
    }
    QCOMPARE(order(m_model), after);
    m_editor->undo();
    QCOMPARE(order(m_model), before);
    m_editor->redo();
    QCOMPARE(order(m_model), after);
}

void TestScnsEditor::replacedSlotComesBackWhole()
{
    QStandardItem *slot = m_model->item(1);
    // Icon and name are set directly on the item, not through the editor, so undo must restore
    // data it never recorded itself.
    slot->setIcon(QIcon(QPixmap(8, 8)));
    slot->setData(QStringLiteral("Вопрос"), Role::ScnsPName);
    const QString before = describe(slot);
    {
        auto operation = m_editor->begin();
        // Replaces row b with a question slot; the check below confirms its kind changed.
        m_editor->replaceSlot(1, SlotBuilder::questionSlot(QStringLiteral("q"), {QStringLiteral("1")}, {}),
                              QStringLiteral("edit"));
    }
    QCOMPARE(m_model->item(1)->data(Role::MType).toInt(), int(Kind::Question));
    const QString after = describe(m_model->item(1));
    m_editor->undo();
    // The text from describe covers every role and the flags, so this shows undo brought back the
    // whole slot, not just its text.
    QCOMPARE(describe(m_model->item(1)), before);
    m_editor->redo();
    QCOMPARE(describe(m_model->item(1)), after);
}

void TestScnsEditor::hundredStepsBack()
{
    const QStringList before = order(m_model);
    // Odd steps move the first row to the end; even steps insert "n" at step % rowCount, so step 0
    // inserts at row 0.
    for (int step = 0; step < 150; ++step) {
        auto operation = m_editor->begin();
        if (step % 2)
            m_editor->moveSlots({0}, m_model->rowCount());
        else
            m_editor->insertSlots(step % m_model->rowCount(), named(letters("n")), QStringLiteral("insert"));
    }
    // One undo per step. The list comes back to a to f only if the history kept all 150 steps.
    for (int step = 0; step < 150; ++step)
        m_editor->undo();
    QCOMPARE(order(m_model), before);
}

// Random edits as a lesson's author makes them, with undo and redo mixed in; after every undo
// the slots stand as they did before the change undone.
void TestScnsEditor::randomEdits()
{
    // The fixed seed makes every run repeat the same edits.
    QRandomGenerator random(20240611);
    // A view with some hidden rows is attached, so edits also run while a view holds state on the
    // rows.
    QListView view;
    view.setModel(m_model);
    QStandardItemModel library;
    for (int i = 0; i < 5; ++i)
        library.appendRow(named(QStringLiteral("lib%1").arg(i)).release());

    // undoable holds the order of names before each recorded step; redoable holds the order before
    // each undo, ready for redo.
    QVector<QStringList> undoable;
    QVector<QStringList> redoable;
    int made = 0;
    for (int op = 0; op < 1000; ++op) {
        const int count = m_model->rowCount();
        // Picks each row with a chance of one in four. The pick may be empty, and then the edit
        // may add no history step.
        auto anyRows = [&] {
            QList<int> rows;
            for (int row = 0; row < count; ++row) {
                if (random.bounded(4) == 0)
                    rows << row;
            }
            return rows;
        };
        const QStringList before = order(m_model);
        // Used below to tell whether this edit really added a step.
        const int index = m_editor->history()->index();
        switch (random.bounded(7)) {
        case 0: {
            auto operation = m_editor->begin();
            m_editor->insertSlots(int(random.bounded(count + 1)),
                                  named(QStringList{QStringLiteral("n%1").arg(made++)}),
                                  QStringLiteral("insert"));
            break;
        }
        case 1: {
            auto operation = m_editor->begin();
            m_editor->moveSlots(anyRows(), int(random.bounded(count + 1)));
            break;
        }
        case 2: {
            auto operation = m_editor->begin();
            m_editor->removeSlots(anyRows(), QStringLiteral("remove"));
            break;
        }
        case 3: {
            // The second index is always row 4, and the first may also be 4, so a drag can carry
            // the same row twice.
            const QModelIndexList dragged{library.index(int(random.bounded(5)), 0), library.index(4, 0)};
            std::unique_ptr<QMimeData> data(library.mimeData(dragged));
            auto operation = m_editor->begin();
            m_editor->insertSlots(int(random.bounded(count + 1)), ScnsModelClass::records(data.get()),
                                  QStringLiteral("drop"));
            break;
        }
        // Hiding a row is view state only: continue skips the history bookkeeping below.
        case 4:
            if (count > 0)
                view.setRowHidden(int(random.bounded(count)), random.bounded(2) == 0);
            continue;
        case 5:
            if (!m_editor->history()->canUndo())
                continue;
            m_editor->undo();
            // After an undo the list must match the order saved before the step that was undone.
            QCOMPARE(order(m_model), undoable.last());
            redoable.append(before);
            undoable.removeLast();
            continue;
        case 6:
            if (!m_editor->history()->canRedo())
                continue;
            m_editor->redo();
            QCOMPARE(order(m_model), redoable.last());
            // The order before the redo becomes what the next undo must bring back.
            undoable.append(before);
            redoable.removeLast();
            continue;
        }
        // Only an edit that moved the history index counts as a step, and a new step throws away
        // what could have been redone.
        if (m_editor->history()->index() != index) {
            undoable.append(before);
            redoable.clear();
        }
    }
    // made grows only with single inserts; about one op in seven is one, so 1000 ops should give
    // well over 50.
    QVERIFY(made > 50);
}

void TestScnsEditor::moveKeepsViewState()
{
    QListView view;
    view.setModel(m_model);
    // Row 1 (b) is hidden and row 4 (e) is current before the move.
    view.setRowHidden(1, true);
    view.setCurrentIndex(m_model->index(4, 0));
    {
        auto operation = m_editor->begin();
        m_editor->moveSlots({4}, 0);
    }
    QCOMPARE(order(m_model), letters("e a b c d f"));
    QCOMPARE(view.currentIndex().data().toString(), QStringLiteral("e"));
    // After e moves to the front, b is at row 2 and is still hidden, and row 1 (a) is shown, so
    // the view's state followed the rows instead of being reset.
    QVERIFY(view.isRowHidden(2));
    QVERIFY(!view.isRowHidden(1));
    m_editor->undo();
    // Undo puts e back at row 4 and b back at row 1, and the view's state follows both again.
    QCOMPARE(view.currentIndex().row(), 4);
    QVERIFY(view.isRowHidden(1));
}

void TestScnsEditor::recordsFromAnotherList()
{
    QStandardItemModel library;
    for (int i = 0; i < 4; ++i) {
        auto *item = new QStandardItem(QStringLiteral("item %1").arg(i));
        item->setData(QStringLiteral("U%1").arg(i), Role::UIN);
        item->setData(int(Kind::VideoFragment), Role::MType);
        item->setData(0, Role::FOU);
        item->setData(QStringLiteral("/db/%1.db").arg(i), Role::ProductUrl);
        item->setData(QStringList{QStringLiteral("a"), QStringLiteral("b")}, Role::Answers);
        item->setToolTip(QStringLiteral("<FONT>tip</FONT>"));
        // Drop is allowed on the source items; the check below shows records do not carry it over.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                       Qt::ItemIsDropEnabled);
        library.appendRow(item);
    }
    // Picked in reverse order with a gap, as a user's clicks may pick them.
    std::unique_ptr<QMimeData> data(library.mimeData({library.index(3, 0), library.index(1, 0)}));
    const auto records = ScnsModelClass::records(data.get());
    // Records come back in row order (1 then 3), not in the order they were picked.
    QCOMPARE(int(records.size()), 2);
    QCOMPARE(records.at(0)->text(), QStringLiteral("item 1"));
    QCOMPARE(records.at(1)->text(), QStringLiteral("item 3"));
    QStandardItemModel copies;
    for (const auto &record : records)
        copies.appendRow(record->clone());
    // Every role of the source item must arrive unchanged in its copy.
    QMap<int, QVariant> sent = library.itemData(library.index(3, 0));
    QCOMPARE(copies.itemData(copies.index(1, 0)), sent);
    // The copy keeps enabled, selectable and draggable but not ItemIsDropEnabled.
    QCOMPARE(records.at(1)->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    // A drag from another model is not taken as a move within this list.
    QVERIFY(m_model->draggedRows(data.get()).isEmpty());
    QMimeData urls;
    // Mime data without any items gives no records.
    QVERIFY(ScnsModelClass::records(&urls).empty());
}

void TestScnsEditor::ownDragIsRecognised()
{
    std::unique_ptr<QMimeData> data(m_model->mimeData({m_model->index(3, 0), m_model->index(1, 0)}));
    // Unlike records, draggedRows keeps the picking order: 3, then 1.
    QCOMPARE(m_model->draggedRows(data.get()), (QList<int>{3, 1}));
    ScnsEditor other;
    // The same data means nothing to another editor's model, so the drag is tied to the model it
    // came from.
    QVERIFY(other.model()->draggedRows(data.get()).isEmpty());
}

void TestScnsEditor::secondChangeWaits()
{
    QSignalSpy refused(m_editor.get(), &ScnsEditor::refused);
    QSignalSpy busy(m_editor.get(), &ScnsEditor::busyChanged);
    {
        auto first = m_editor->begin();
        QVERIFY(first);
        QVERIFY(m_editor->busy());
        // A second begin while the first guard lives returns an empty guard and emits refused.
        QVERIFY(!m_editor->begin());
        QCOMPARE(refused.count(), 1);
        const int index = m_editor->history()->index();
        // Undo is refused too while an operation is open: the index stays put and refused is
        // emitted a second time.
        m_editor->undo();
        QCOMPARE(m_editor->history()->index(), index);
        QCOMPARE(refused.count(), 2);
    }
    QVERIFY(!m_editor->busy());
    // busyChanged fires once when the operation starts and once when it ends.
    QCOMPARE(busy.count(), 2);
    // The guard here is a temporary, so it ends with this statement.
    QVERIFY(m_editor->begin());
}

void TestScnsEditor::durationFillsIn()
{
    QTemporaryDir dir;
    // A container whose length only the back-end tells (from a few seconds on).
    const QString film = dir.filePath(QStringLiteral("film.ts"));
    QCOMPARE(makeMedia(film, 5.5), QString());
    // The probe's timeout is raised for this test, and the wait below allows twice as long.
    m_editor->probe()->setTimeout(120000);
    {
        auto operation = m_editor->begin();
        std::vector<std::unique_ptr<QStandardItem>> added;
        // The slot's text comes from the file's base name, "film", as the check below shows.
        added.push_back(SlotBuilder::fileSlot(film, Kind::VideoFragment));
        m_editor->insertSlots(2, std::move(added), QStringLiteral("add"));
    }
    // The slot is there at once and its length follows; nothing waits for it.
    QCOMPARE(m_model->item(2)->text(), QStringLiteral("film"));
    // The length is still being read, yet the editor is no longer busy.
    QCOMPARE(m_editor->lengthsPending(), 1);
    QVERIFY(!m_editor->busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->lengthsPending(), 0, 240000);
    // A 5.5-second file shows as 0:00:05, which is also its TimeOut; TimeIn starts at 0:00:00.
    QCOMPARE(m_model->item(2)->data(Role::dtime).toString(), QStringLiteral("0:00:05"));
    QCOMPARE(m_model->item(2)->data(Role::TimeOut).toString(), QStringLiteral("0:00:05"));
    QCOMPARE(m_model->item(2)->data(Role::TimeIn).toString(), QStringLiteral("0:00:00"));
    // Undo removes the added slot, leaving the six fixture rows.
    m_editor->undo();
    QCOMPARE(m_model->rowCount(), 6);
    m_editor->redo();
    // Redo brings the slot back with its length already set, and no new read is pending.
    QCOMPARE(m_model->item(2)->data(Role::dtime).toString(), QStringLiteral("0:00:05"));
    QCOMPARE(m_editor->lengthsPending(), 0);
}

// Edits made while the lengths of four sound slots are still being read (their reading is held
// until "release"): each length lands on the slot of its own file, wherever that slot stands by
// then, or nowhere when it is gone; a slot that comes back without one gets it. The lengths make
// no step in the history and leave the scenario as saved as it was.
void TestScnsEditor::lengthsLandOnTheirSlots_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after");

    // Adding four sound slots at row 2 gives this order, the one most cases end with.
    const QStringList all = letters("a b one two three four c d e f");
    QTest::newRow("nothing") << QString() << QStringList() << all;
    QTest::newRow("delete one waiting")
        << QString() << steps("remove 3") << letters("a b one three four c d e f");
    QTest::newRow("delete and undo") << QString() << steps("remove 3, undo") << all;
    QTest::newRow("delete, its length comes, undo") << QString() << steps("remove 3, release, undo") << all;
    // Rows 2 and 4 are one and three, moved to 10, the end of the list.
    QTest::newRow("move two behind the rest")
        << QString() << steps("move 2 4 10") << letters("a b two four c d e f one three");
    QTest::newRow("move and undo") << QString() << steps("move 2 4 10, undo") << all;
    QTest::newRow("undo the add") << QString() << steps("undo") << letters("a b c d e f");
    QTest::newRow("undo and redo the add") << QString() << steps("undo, redo") << all;
    QTest::newRow("undo, the lengths come, redo") << QString() << steps("undo, release, redo") << all;
    QTest::newRow("clear") << QString() << steps("clear") << QStringList();
    QTest::newRow("clear and undo") << QString() << steps("clear, undo") << all;
    QTest::newRow("drop in front") << QString() << steps("drop 0")
                                   << letters("x y a b one two three four c d e f");
    // x and y go in front of row 4, which is three.
    QTest::newRow("drop in between") << QString() << steps("drop 4")
                                     << letters("a b one two x y three four c d e f");
    QTest::newRow("another file") << QString() << steps("replace 3 five")
                                  << letters("a b one five three four c d e f");
    QTest::newRow("another file, undone") << QString() << steps("replace 3 five, undo") << all;
    // Only the old file's reading is held: its length comes after the new one's.
    QTest::newRow("another file, the old length last")
        << "two" << steps("replace 3 five, wait 1") << letters("a b one five three four c d e f");
    // A change that keeps everything of the slot but its file.
    QTest::newRow("same slot, another file")
        << QString() << steps("refile 3 five") << letters("a b one two three four c d e f");
    QTest::newRow("renamed") << QString() << steps("rename 3 zwei")
                             << letters("a b one zwei three four c d e f");
    QTest::newRow("renamed, undone after") << QString() << steps("rename 3 zwei, release, undo") << all;
}

void TestScnsEditor::lengthsLandOnTheirSlots()
{
    QFETCH(QString, held);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    // The gate's hook runs before each read of the probe, so reads wait at the gate until release.
    ReadGate gate(held);
    m_editor->probe()->setBeforeRead(gate.hook());
    m_editor->probe()->setTimeout(120000);
    const QStringList files = letters("one two three four");
    {
        auto operation = m_editor->begin();
        std::vector<std::unique_ptr<QStandardItem>> added;
        for (const QString &file : files)
            added.push_back(
                SlotBuilder::fileSlot(m_media.filePath(file + QStringLiteral(".wav")), Kind::AudioFragment));
        m_editor->insertSlots(2, std::move(added), QStringLiteral("add"));
    }
    // One length is pending for each added file.
    QCOMPARE(m_editor->lengthsPending(), 4);
    ScenarioDocument document(m_editor->history());
    // Marks the history as saved here, so the final check shows whether the late lengths made the
    // scenario modified.
    document.markSaved();
    // Waits until a read is actually held, so the steps below run while lengths are still being
    // read.
    QTRY_VERIFY(gate.waiting() > 0);

    for (const QString &step : qAsConst(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        // Nothing waits for the lengths.
        QVERIFY(!m_editor->busy());
        // Every step opens an operation, even wait and release, to show that pending lengths never
        // keep the editor busy.
        auto operation = m_editor->begin();
        QVERIFY(operation);
        if (words[0] == QLatin1String("remove")) {
            m_editor->removeSlots({words[1].toInt()}, QStringLiteral("remove"));
        } else if (words[0] == QLatin1String("move")) {
            m_editor->moveSlots({words[1].toInt(), words[2].toInt()}, words[3].toInt());
        } else if (words[0] == QLatin1String("clear")) {
            // Clear removes every row in one step.
            QList<int> rows;
            for (int row = 0; row < m_model->rowCount(); ++row)
                rows << row;
            m_editor->removeSlots(rows, QStringLiteral("clear"));
        } else if (words[0] == QLatin1String("drop")) {
            m_editor->insertSlots(words[1].toInt(), named(letters("x y")), QStringLiteral("drop"));
        } else if (words[0] == QLatin1String("replace")) {
            m_editor->replaceSlot(words[1].toInt(),
                                  SlotBuilder::fileSlot(m_media.filePath(words[2] + QStringLiteral(".wav")),
                                                        Kind::AudioFragment),
                                  QStringLiteral("edit"));
        } else if (words[0] == QLatin1String("rename")) {
            // A clone keeps every role, file included; only the text changes.
            std::unique_ptr<QStandardItem> renamed(m_model->item(words[1].toInt())->clone());
            renamed->setText(words[2]);
            m_editor->replaceSlot(words[1].toInt(), std::move(renamed), QStringLiteral("rename"));
        } else if (words[0] == QLatin1String("refile")) {
            std::unique_ptr<QStandardItem> refiled(m_model->item(words[1].toInt())->clone());
            // Only the UIN changes, so the length must follow the new file.
            refiled->setData(m_media.filePath(words[2] + QStringLiteral(".wav")), Role::UIN);
            m_editor->replaceSlot(words[1].toInt(), std::move(refiled), QStringLiteral("refile"));
        } else if (words[0] == QLatin1String("wait")) {
            // Waits until exactly this many lengths are still pending.
            QTRY_COMPARE_WITH_TIMEOUT(m_editor->lengthsPending(), words[1].toInt(), 120000);
        } else if (words[0] == QLatin1String("release")) {
            // Lets every held read go and waits for all lengths.
            gate.release();
            QTRY_COMPARE_WITH_TIMEOUT(m_editor->lengthsPending(), 0, 120000);
        } else {
            // The guard is dropped first, because undo and redo are refused while an operation is
            // open.
            operation.reset();
            if (words[0] == QLatin1String("undo"))
                m_editor->undo();
            else
                m_editor->redo();
        }
    }
    // Taken before the last release, so the checks below show that the late lengths added no step
    // and did not change the saved state.
    const int index = m_editor->history()->index();
    const int count = m_editor->history()->count();
    const bool modified = document.isModified();
    gate.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->lengthsPending(), 0, 120000);
    // The probe must also have no reads left, not only the editor.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->probe()->pending(), 0, 120000);

    QCOMPARE(order(m_model), after);
    // A file's name is its length in seconds.
    const QStringList seconds = letters("zero one two three four five");
    // Only audio slots are checked; x and y are title slots with no length.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *slot = m_model->item(row);
        if (slot->data(Role::MType).toInt() != Kind::AudioFragment)
            continue;
        const QString file = QFileInfo(slot->data(Role::UIN).toString()).completeBaseName();
        // The file name gives its length in whole seconds: "three" is at index 3, so "0:00:03".
        const QString length = QStringLiteral("0:00:0%1").arg(seconds.indexOf(file));
        QCOMPARE(slot->data(Role::dtime).toString(), length);
        QCOMPARE(slot->data(Role::TimeOut).toString(), length);
    }
    QCOMPARE(m_editor->history()->index(), index);
    QCOMPARE(m_editor->history()->count(), count);
    QCOMPARE(document.isModified(), modified);
}

// A new or opened scenario: the lengths the old slots waited for are no longer read.
void TestScnsEditor::afreshAsksNoMore()
{
    ReadGate gate;
    m_editor->probe()->setBeforeRead(gate.hook());
    // Reads run one at a time and all wait at the gate, so all three are still pending below.
    m_editor->probe()->setParallel(1);
    {
        auto operation = m_editor->begin();
        std::vector<std::unique_ptr<QStandardItem>> added;
        for (const QString &file : letters("one two three"))
            added.push_back(
                SlotBuilder::fileSlot(m_media.filePath(file + QStringLiteral(".wav")), Kind::AudioFragment));
        m_editor->insertSlots(0, std::move(added), QStringLiteral("add"));
    }
    QCOMPARE(m_editor->probe()->pending(), 3);
    {
        // Starting afresh uses its own guard from beginAfresh.
        auto operation = m_editor->beginAfresh();
        QVERIFY(operation);
        m_editor->startAfresh();
    }
    // Both counts drop to zero without the gate ever releasing: the pending reads were dropped,
    // not finished.
    QCOMPARE(m_editor->lengthsPending(), 0);
    QCOMPARE(m_editor->probe()->pending(), 0);
}

LOVENTA_TEST_MAIN(TestScnsEditor)
#include "tst_scnseditor.moc"
