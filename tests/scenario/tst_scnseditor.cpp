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
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/slotbuilder.h"
#include "store/itemroles.h"
#include "testmain.h"

namespace {

std::unique_ptr<QStandardItem> named(const QString &name)
{
    return SlotBuilder::titleSlot(name, name);
}

std::vector<std::unique_ptr<QStandardItem>> named(const QStringList &names)
{
    std::vector<std::unique_ptr<QStandardItem>> items;
    for (const QString &name : names)
        items.push_back(named(name));
    return items;
}

QStringList order(const QStandardItemModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->item(row)->text();
    return names;
}

QStringList letters(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What a slot holds, every role and its flags, to tell whether an undo brought all of it back.
QString describe(const QStandardItem *slot)
{
    QString text;
    QDebug(&text) << slot->model()->itemData(slot->index()) << slot->flags();
    return text;
}

} // namespace

class TestScnsEditor : public QObject
{
    Q_OBJECT

private slots:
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

private:
    std::unique_ptr<ScnsEditor> m_editor;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    ScnsModelClass *m_model = nullptr;
};

void TestScnsEditor::init()
{
    m_editor = std::make_unique<ScnsEditor>();
    m_model = m_editor->model();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto operation = m_editor->begin();
    m_editor->insertSlots(0, named(letters("a b c d e f")), QStringLiteral("fixture"));
}

void TestScnsEditor::cleanup()
{
    m_tester.reset();
    m_editor.reset();
}

void TestScnsEditor::changesUndo_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("insert in the middle") << "insert" << QList<int>() << 2 << letters("a b x y c d e f");
    QTest::newRow("insert at the end") << "insert" << QList<int>() << 6 << letters("a b c d e f x y");
    QTest::newRow("delete 2 and 5, picked in reverse")
        << "remove" << QList<int>{4, 1} << 0 << letters("a c d f");
    QTest::newRow("delete all") << "remove" << QList<int>{0, 1, 2, 3, 4, 5} << 0 << QStringList();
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
    const QStringList before = order(m_model);
    {
        auto operation = m_editor->begin();
        QVERIFY(operation);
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
    slot->setIcon(QIcon(QPixmap(8, 8)));
    slot->setData(QStringLiteral("Вопрос"), Role::ScnsPName);
    const QString before = describe(slot);
    {
        auto operation = m_editor->begin();
        m_editor->replaceSlot(1, SlotBuilder::questionSlot(QStringLiteral("q"), {QStringLiteral("1")}, {}),
                              QStringLiteral("edit"));
    }
    QCOMPARE(m_model->item(1)->data(Role::MType).toInt(), int(Kind::Question));
    const QString after = describe(m_model->item(1));
    m_editor->undo();
    QCOMPARE(describe(m_model->item(1)), before);
    m_editor->redo();
    QCOMPARE(describe(m_model->item(1)), after);
}

void TestScnsEditor::hundredStepsBack()
{
    const QStringList before = order(m_model);
    for (int step = 0; step < 150; ++step) {
        auto operation = m_editor->begin();
        if (step % 2)
            m_editor->moveSlots({0}, m_model->rowCount());
        else
            m_editor->insertSlots(step % m_model->rowCount(), named(letters("n")), QStringLiteral("insert"));
    }
    for (int step = 0; step < 150; ++step)
        m_editor->undo();
    QCOMPARE(order(m_model), before);
}

// Random edits as a lesson's author makes them, with undo and redo mixed in; after every undo
// the slots stand as they did before the change undone.
void TestScnsEditor::randomEdits()
{
    QRandomGenerator random(20240611);
    QListView view;
    view.setModel(m_model);
    QStandardItemModel library;
    for (int i = 0; i < 5; ++i)
        library.appendRow(named(QStringLiteral("lib%1").arg(i)).release());

    QVector<QStringList> undoable;
    QVector<QStringList> redoable;
    int made = 0;
    for (int op = 0; op < 1000; ++op) {
        const int count = m_model->rowCount();
        auto anyRows = [&] {
            QList<int> rows;
            for (int row = 0; row < count; ++row) {
                if (random.bounded(4) == 0)
                    rows << row;
            }
            return rows;
        };
        const QStringList before = order(m_model);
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
            const QModelIndexList dragged{library.index(int(random.bounded(5)), 0), library.index(4, 0)};
            std::unique_ptr<QMimeData> data(library.mimeData(dragged));
            auto operation = m_editor->begin();
            m_editor->insertSlots(int(random.bounded(count + 1)), ScnsModelClass::records(data.get()),
                                  QStringLiteral("drop"));
            break;
        }
        case 4:
            if (count > 0)
                view.setRowHidden(int(random.bounded(count)), random.bounded(2) == 0);
            continue;
        case 5:
            if (!m_editor->history()->canUndo())
                continue;
            m_editor->undo();
            QCOMPARE(order(m_model), undoable.last());
            redoable.append(before);
            undoable.removeLast();
            continue;
        case 6:
            if (!m_editor->history()->canRedo())
                continue;
            m_editor->redo();
            QCOMPARE(order(m_model), redoable.last());
            undoable.append(before);
            redoable.removeLast();
            continue;
        }
        if (m_editor->history()->index() != index) {
            undoable.append(before);
            redoable.clear();
        }
    }
    QVERIFY(made > 50);
}

void TestScnsEditor::moveKeepsViewState()
{
    QListView view;
    view.setModel(m_model);
    view.setRowHidden(1, true);
    view.setCurrentIndex(m_model->index(4, 0));
    {
        auto operation = m_editor->begin();
        m_editor->moveSlots({4}, 0);
    }
    QCOMPARE(order(m_model), letters("e a b c d f"));
    QCOMPARE(view.currentIndex().data().toString(), QStringLiteral("e"));
    QVERIFY(view.isRowHidden(2));
    QVERIFY(!view.isRowHidden(1));
    m_editor->undo();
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
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                       Qt::ItemIsDropEnabled);
        library.appendRow(item);
    }
    // Picked in reverse order with a gap, as a user's clicks may pick them.
    std::unique_ptr<QMimeData> data(library.mimeData({library.index(3, 0), library.index(1, 0)}));
    const auto records = ScnsModelClass::records(data.get());
    QCOMPARE(int(records.size()), 2);
    QCOMPARE(records.at(0)->text(), QStringLiteral("item 1"));
    QCOMPARE(records.at(1)->text(), QStringLiteral("item 3"));
    QStandardItemModel copies;
    for (const auto &record : records)
        copies.appendRow(record->clone());
    QMap<int, QVariant> sent = library.itemData(library.index(3, 0));
    QCOMPARE(copies.itemData(copies.index(1, 0)), sent);
    QCOMPARE(records.at(1)->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    QVERIFY(m_model->draggedRows(data.get()).isEmpty());
    QMimeData urls;
    QVERIFY(ScnsModelClass::records(&urls).empty());
}

void TestScnsEditor::ownDragIsRecognised()
{
    std::unique_ptr<QMimeData> data(m_model->mimeData({m_model->index(3, 0), m_model->index(1, 0)}));
    QCOMPARE(m_model->draggedRows(data.get()), (QList<int>{3, 1}));
    ScnsEditor other;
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
        QVERIFY(!m_editor->begin());
        QCOMPARE(refused.count(), 1);
        const int index = m_editor->history()->index();
        m_editor->undo();
        QCOMPARE(m_editor->history()->index(), index);
        QCOMPARE(refused.count(), 2);
    }
    QVERIFY(!m_editor->busy());
    QCOMPARE(busy.count(), 2);
    QVERIFY(m_editor->begin());
}

void TestScnsEditor::durationFillsIn()
{
    QTemporaryDir dir;
    // A container whose length only the back-end tells (an MP4 or MKV states its own at once).
    const QString film = dir.filePath(QStringLiteral("film.avi"));
    QCOMPARE(makeMedia(film, 3), QString());
    m_editor->probe()->setTimeout(120000);
    {
        auto operation = m_editor->begin();
        std::vector<std::unique_ptr<QStandardItem>> added;
        added.push_back(SlotBuilder::fileSlot(film, Kind::VideoFragment));
        m_editor->insertSlots(2, std::move(added), QStringLiteral("add"));
    }
    // The slot is there at once; its length follows, and until then nothing else may change.
    QCOMPARE(m_model->item(2)->text(), QStringLiteral("film"));
    QVERIFY(m_editor->busy());
    QTRY_VERIFY_WITH_TIMEOUT(!m_editor->busy(), 240000);
    QCOMPARE(m_model->item(2)->data(Role::dtime).toString(), QStringLiteral("0:00:03"));
    QCOMPARE(m_model->item(2)->data(Role::TimeOut).toString(), QStringLiteral("0:00:03"));
    QCOMPARE(m_model->item(2)->data(Role::TimeIn).toString(), QStringLiteral("0:00:00"));
    m_editor->undo();
    QCOMPARE(m_model->rowCount(), 6);
    m_editor->redo();
    QCOMPARE(m_model->item(2)->data(Role::dtime).toString(), QStringLiteral("0:00:03"));
}

LOVENTA_TEST_MAIN(TestScnsEditor)
#include "tst_scnseditor.moc"
