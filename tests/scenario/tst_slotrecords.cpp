/*
 * Checks how SlotRecords turns saved scenario records, which are ScnsValue lists, into slot items
 * and back again. initTestCase writes one fixture collection database, finds it installed as U1
 * and puts files in a shared temporary folder. Every later test rebuilds against that store with
 * the scenario placed in the same folder, so relative paths resolve there. Round trips are
 * compared as ScnsStream-encoded bytes, so any change in a field's type or order fails. Further
 * tests cover placeholders, damaged and unknown records, saving a whole model, the recovery copy,
 * SlotRecordCache keeping step with editor changes, and byte-identical output against a file
 * written by python3's pickle.
 */
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "collectionfixture.h"
#include "processrun.h"
#include "scenario/disk/slotrecordcache.h"
#include "scenario/disk/slotrecords.h"
#include "scenario/file/scnsrecord.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/media/slotbuilder.h"
#include "scnsvalues.h"
#include "store/collectionstore.h"
#include "store/htmlmaterial.h"
#include "store/itemroles.h"
#include "testmain.h"

using Value = ScnsValue;
using List = ScnsValue::List;

namespace {

// Wraps a UTF-8 C string as a text value, so the Russian literals below keep their characters.
Value text(const char *utf8)
{
    return Value(QString::fromUtf8(utf8));
}

// Builds the five-field record of a collection item: a leading 0, the collection's id, the item
// kind, the item's id within the collection, and the name shown.
Value collectionRecord(const char *collection, int kind, const char *item, const char *name)
{
    return Value(List{Value(0), text(collection), Value(kind), text(item), text(name)});
}

} // namespace

class TestSlotRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void collectionRoles_data();
    void collectionRoles();
    void fileSlots();
    void nullItemIsDamaged();
    void unknownTypeGivesNothing();
    void questionKeepsItsOwnText();
    void renamedPlaceholderKeepsItsName();
    void slotsAsRecords();
    void cacheFollowsTheSlots_data();
    void cacheFollowsTheSlots();
    void pickleWrittenFileComesBackWhole();

private:
    // The scenario path lies in m_dir, so a record path such as "./b.png" resolves to the b.png
    // written by initTestCase.
    SlotRecords::Rebuilt rebuild(const Value &record)
    {
        return SlotRecords::rebuild(record, m_dir.filePath(QStringLiteral("урок.scns")), m_store,
                                    m_installed);
    }
    // SlotRecords::recordOf works on a model index, so a clone of the slot is put in a throwaway
    // model. The caller's slot stays where it was and is left unchanged.
    static std::optional<Value> recordOf(const QStandardItem *slot)
    {
        QStandardItemModel model;
        model.appendRow(slot->clone());
        return SlotRecords::recordOf(model.index(0, 0));
    }

    // Holds the collection database, the video folder and b.png; it lives for the whole test
    // object.
    QTemporaryDir m_dir;
    CollectionStore m_store;
    // Filled once in initTestCase; every rebuild looks collections up here.
    InstalledCollections m_installed;
    // The database's path, which each rebuilt collection slot must carry as its ProductUrl.
    QString m_db;
};

void TestSlotRecords::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QString::fromUtf8("Природа");
    VideoRow video;
    video.Uin = QStringLiteral("V1");
    video.FilmUIN = QStringLiteral("F1");
    video.Title = QString::fromUtf8("Лес");
    video.TimeIn = QStringLiteral("0:00:01");
    video.TimeOut = QStringLiteral("0:00:03");
    video.Dtime = QStringLiteral("0:00:02");
    // A copy of the first video with its own ids, so V2 differs from V1 only in where its film
    // file would be.
    VideoRow field = video;
    field.Uin = QStringLiteral("V2");
    field.FilmUIN = QStringLiteral("F2");
    field.Title = QString::fromUtf8("Поле");
    c.videos = {video, field};
    AudioRow audio;
    audio.Uin = QStringLiteral("A1");
    audio.Title = QString::fromUtf8("Птицы");
    audio.TimeIn = QStringLiteral("0:00:00");
    audio.TimeOut = QStringLiteral("0:00:04");
    audio.Dtime = QStringLiteral("0:00:04");
    audio.CCTitle = QString::fromUtf8("Пение");
    c.audios = {audio};
    c.images = {{QStringLiteral("I1"), QString::fromUtf8("Берёза"), picture(40, 30)}};
    c.texts = {
        {QStringLiteral("T1"), QString::fromUtf8("Осень наступила"), QString(), QStringLiteral("#fff")}};
    // The answers are CRLF-separated and the good answer has spaces around it, so the roles
    // checked later must show the split and the trimming.
    c.quizzes = {{QStringLiteral("Q1"), QString::fromUtf8("Кто живёт в лесу?"),
                  QString::fromUtf8("Лиса\r\nКит"), QString::fromUtf8(" Лиса "), 0}};
    m_db = m_dir.filePath(QStringLiteral("one.db"));
    // writeCollection returns an empty string on success and an error message otherwise.
    QCOMPARE(writeCollection(m_db, c), QString());
    // The second database path does not exist, so only U1 may be found.
    m_installed = findInstalled(m_store, {m_db, m_dir.filePath(QStringLiteral("none.db"))});
    QCOMPARE(m_installed.keys(), QStringList{QStringLiteral("U1")});
    // A folder stands where the second film's file would be.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("video/F2.mp4")));
    QFile image(m_dir.filePath(QStringLiteral("b.png")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    // A small real picture for the relative file record "./b.png".
    image.write(picture(8, 8));
}

// Every record that opening takes comes back unchanged from the slot it became, whether it could
// be rebuilt here or is kept as a placeholder.
void TestSlotRecords::roundTrip_data()
{
    // Each row gives a record as the file holds it, whether it must come back as a placeholder,
    // and whether it counts as not installed.
    QTest::addColumn<Value>("record");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<bool>("notInstalled"); // counted in the box that names such slots
    QTest::newRow("video fragment") << collectionRecord("U1", 1, "V1", "Лес") << false << false;
    QTest::newRow("audio fragment") << collectionRecord("U1", 2, "A1", "Птицы") << false << false;
    QTest::newRow("image") << collectionRecord("U1", 3, "I1", "Берёза") << false << false;
    QTest::newRow("collection title") << collectionRecord("U1", 4, "T1", "Осень наступила") << false << false;
    QTest::newRow("collection question")
        << collectionRecord("U1", 5, "Q1", "Вопрос про лес") << false << false;
    // A file record is a leading 1, the path, the kind and the name shown; the file need not exist
    // to be rebuilt.
    QTest::newRow("file") << Value(List{Value(1), text("/нет/такого/a.mp4"), Value(1), text("a")}) << false
                          << false;
    QTest::newRow("relative file") << Value(List{Value(1), text("./b.png"), Value(3), text("b")}) << false
                                   << false;
    // A typed title is a leading 2, an id and its text; a question starts with 3 and ends with the
    // answer list and the good answers.
    QTest::newRow("typed title") << Value(List{Value(2), text("t-1"), text("Привет")}) << false << false;
    QTest::newRow("question") << Value(List{Value(3), Value(2), text("2+2?"),
                                            Value::fromTextList({QStringLiteral("3"), QStringLiteral("4")}),
                                            Value::fromTextList({QStringLiteral("4")})})
                              << false << false;
    // Only an unknown collection counts as not installed; a missing row, an unrebuilt kind, an
    // HTML file kind or a kind that is text all become placeholders without that flag.
    QTest::newRow("collection not installed") << collectionRecord("U9", 1, "V1", "Чужой") << true << true;
    QTest::newRow("row gone") << collectionRecord("U1", 1, "V404", "Пропал") << true << false;
    QTest::newRow("film kind not rebuilt") << collectionRecord("U1", 6, "F1", "Фильм") << true << false;
    QTest::newRow("file of another kind")
        << Value(List{Value(1), text("/m/a.html"), Value(7), text("a")}) << true << false;
    QTest::newRow("malformed kind") << Value(List{Value(0), text("U1"), text("один"), text("V1"), text("x")})
                                    << true << false;
}

void TestSlotRecords::roundTrip()
{
    QFETCH(Value, record);
    QFETCH(bool, placeholder);
    QFETCH(bool, notInstalled);
    const SlotRecords::Rebuilt rebuilt = rebuild(record);
    // Every row here gives a slot and none is reported damaged; placeholders are slots too.
    QVERIFY(rebuilt.slot);
    QVERIFY(!rebuilt.damaged);
    QCOMPARE(rebuilt.notInstalled, notInstalled);
    QStandardItemModel model;
    model.appendRow(rebuilt.slot->clone());
    QCOMPARE(SlotBuilder::isPlaceholder(model.index(0, 0)), placeholder);
    if (placeholder) {
        // A placeholder is always marked unavailable.
        QCOMPARE(model.index(0, 0).data(Role::available).toInt(), 1);
    }
    const std::optional<Value> back = SlotRecords::recordOf(model.index(0, 0));
    QVERIFY(back);
    // A relative path cannot come back as written, so only the resolved path is compared for that
    // row.
    if (QByteArray(QTest::currentDataTag()) == "relative file") {
        // The path comes back resolved against the scenario's folder.
        QCOMPARE(back->list()[1].text(), m_dir.filePath(QStringLiteral("b.png")));
        return;
    }
    // Encoded bytes are compared rather than values, so even an int stored as text would fail.
    QCOMPARE(ScnsStream::encode(*back), ScnsStream::encode(record));
}

// Each row picks a record, a role, and the value the rebuilt slot must hold in that role; most
// come from the fixture rows written in initTestCase.
void TestSlotRecords::collectionRoles_data()
{
    QTest::addColumn<Value>("record");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    const Value video = collectionRecord("U1", 1, "V1", "Лес");
    QTest::newRow("film") << video << int(Role::VideoID) << QVariant(QStringLiteral("F1"));
    QTest::newRow("in") << video << int(Role::TimeIn) << QVariant(QStringLiteral("0:00:01"));
    QTest::newRow("out") << video << int(Role::TimeOut) << QVariant(QStringLiteral("0:00:03"));
    QTest::newRow("length") << video << int(Role::dtime) << QVariant(QStringLiteral("0:00:02"));
    // FOU is 0 for collection items, where a missing file gives 1.
    QTest::newRow("origin") << video << int(Role::FOU) << QVariant(0);
    QTest::newRow("collection") << video << int(Role::ProductUin) << QVariant(QStringLiteral("U1"));
    // No file exists for film F1 in m_dir, so the V1 slot is unavailable although its row is
    // found.
    QTest::newRow("film file missing") << video << int(Role::available) << QVariant(1);
    QTest::newRow("a folder in place of the film file")
        << collectionRecord("U1", 1, "V2", "Поле") << int(Role::available) << QVariant(1);
    QTest::newRow("captions") << collectionRecord("U1", 2, "A1", "Птицы") << int(Role::CCTitle)
                              << QVariant(QString::fromUtf8("Пение"));
    const Value quiz = collectionRecord("U1", 5, "Q1", "Вопрос про лес");
    QTest::newRow("question's own text")
        << quiz << int(Role::ScnsPName) << QVariant(QString::fromUtf8("Кто живёт в лесу?"));
    // The CRLF-separated answers arrive as a list with no CR left, and the good answer loses its
    // spaces.
    QTest::newRow("answers without CR")
        << quiz << int(Role::Answers)
        << QVariant(QStringList{QString::fromUtf8("Лиса"), QString::fromUtf8("Кит")});
    QTest::newRow("good answer trimmed")
        << quiz << int(Role::GoodAnswer) << QVariant(QStringList{QString::fromUtf8("Лиса")});
    QTest::newRow("title kind") << collectionRecord("U1", 4, "T1", "Осень") << int(Role::MType)
                                << QVariant(4);
    QTest::newRow("title colour") << collectionRecord("U1", 4, "T1", "Осень") << int(Role::bcolor)
                                  << QVariant(QStringLiteral("#fff"));
}

void TestSlotRecords::collectionRoles()
{
    QFETCH(Value, record);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    const SlotRecords::Rebuilt rebuilt = rebuild(record);
    QVERIFY(rebuilt.slot);
    QCOMPARE(rebuilt.slot->data(role), value);
    // Every collection slot points back to the database it was read from.
    QCOMPARE(rebuilt.slot->data(Role::ProductUrl).toString(), m_db);
}

void TestSlotRecords::fileSlots()
{
    const SlotRecords::Rebuilt there =
        rebuild(Value(List{Value(1), text("./b.png"), Value(3), text("Берёзка")}));
    // The slot shows the name stored in the record, not the file's base name.
    QCOMPARE(there.slot->text(), QString::fromUtf8("Берёзка"));
    QCOMPARE(there.slot->data(Role::available).toInt(), 0);
    // Only a slot whose file is there may be edited.
    QVERIFY(there.slot->flags() & Qt::ItemIsEditable);
    // A file slot gets a zero duration even for a picture, unlike the missing picture built
    // straight from fileSlot.
    QCOMPARE(there.slot->data(Role::dtime).toString(), QStringLiteral("0:00:00"));

    const SlotRecords::Rebuilt gone =
        rebuild(Value(List{Value(1), text("./нет.mp4"), Value(1), text("нет")}));
    QCOMPARE(gone.slot->data(Role::available).toInt(), 1);
    QVERIFY(!(gone.slot->flags() & Qt::ItemIsEditable));
}

void TestSlotRecords::nullItemIsDamaged()
{
    const SlotRecords::Rebuilt rebuilt =
        rebuild(Value(List{Value(0), text("U1"), Value(), Value(), text("Фрагмент")}));
    QVERIFY(!rebuilt.slot);
    QCOMPARE(rebuilt.damaged, std::optional<QString>(QString::fromUtf8("Фрагмент")));
}

void TestSlotRecords::unknownTypeGivesNothing()
{
    // A record type outside those known is skipped with neither a slot nor a damage report.
    const SlotRecords::Rebuilt rebuilt = rebuild(Value(List{Value(7), text("x")}));
    QVERIFY(!rebuilt.slot);
    QVERIFY(!rebuilt.damaged);
}

void TestSlotRecords::questionKeepsItsOwnText()
{
    auto slot =
        SlotBuilder::questionSlot(QStringLiteral("2+2?"), {QStringLiteral("4")}, {QStringLiteral("4")}, 1);
    // The shown text and the ScnsPName role now differ; the record must take the question from the
    // role.
    slot->setText(QString::fromUtf8("Счёт"));
    slot->setData(QStringLiteral("2+2?"), Role::ScnsPName);
    const std::optional<Value> record = recordOf(slot.get());
    QVERIFY(record);
    QCOMPARE(record->list()[2].text(), QStringLiteral("2+2?"));
}

void TestSlotRecords::renamedPlaceholderKeepsItsName()
{
    const Value record = collectionRecord("U9", 1, "V1", "Чужой");
    SlotRecords::Rebuilt rebuilt = rebuild(record);
    // Renaming a placeholder changes only the name field of the record it gives back; the
    // collection, kind and item ids stay as read.
    rebuilt.slot->setText(QString::fromUtf8("Свой"));
    const std::optional<Value> back = recordOf(rebuilt.slot.get());
    QVERIFY(back);
    QCOMPARE(ScnsStream::encode(*back), ScnsStream::encode(collectionRecord("U9", 1, "V1", "Свой")));
}

// Every slot that plays is saved: a title read from a text file as the text it shows. Only an
// HTML material has no record in a file; it is named, and the recovery copy keeps it anyway.
void TestSlotRecords::slotsAsRecords()
{
    QStandardItemModel model;
    // release() hands each slot's ownership to the model.
    model.appendRow(SlotBuilder::titleSlot(QStringLiteral("Титр"), QStringLiteral("t")).release());
    SlotBuilder::TextFile note;
    note.text = QString::fromUtf8("текст\nв две строки");
    const QString notePath = m_dir.filePath(QStringLiteral("note.txt"));
    model.appendRow(SlotBuilder::textFileSlot(notePath, note).release());
    SlotBuilder::TextFile gone;
    gone.error = SlotBuilder::TextFile::Error::Missing;
    const QString gonePath = m_dir.filePath(QStringLiteral("gone.txt"));
    model.appendRow(SlotBuilder::textFileSlot(gonePath, gone).release());
    const QString page = m_dir.filePath(QStringLiteral("page.html"));
    // writeFixtureFile returns true when the page is written.
    QVERIFY(writeFixtureFile(page, "<html><head><title>Страница</title></head><body>x</body></html>"));
    std::unique_ptr<QStandardItem> html = SlotBuilder::htmlSlot(page);
    QVERIFY(html);
    html->setText(QString::fromUtf8("Моя страница"));
    model.appendRow(html.release());

    const SlotRecords::Saved saved = SlotRecords::recordsOf(&model);
    // A text file slot is saved as a title with the path as its id and the file's text as its
    // text. A missing file saves its base name "gone" as the text.
    const List expected{Value(List{Value(2), text("t"), text("Титр")}),
                        Value(List{Value(2), Value(notePath), text("текст\nв две строки")}),
                        Value(List{Value(2), Value(gonePath), text("gone")})};
    QCOMPARE(ScnsStream::encode(Value(saved.records)), ScnsStream::encode(Value(expected)));
    // The HTML slot gives no record and is listed under its current shown name.
    QCOMPARE(saved.lost, QStringList{QString::fromUtf8("Моя страница")});

    // The copy holds the page as well and gives it back under the name it had.
    const List kept = SlotRecords::recoveryRecordsOf(&model);
    // The recovery copy holds all four slots, with the page last, as it was added.
    QCOMPARE(int(kept.size()), 4);
    // Rebuilt from the recovery copy with no scenario path, the page returns as kind 7 with its
    // path and its renamed text.
    SlotRecords::Rebuilt back = SlotRecords::rebuildRecovered(kept[3], QString(), m_store, m_installed);
    QVERIFY(back.slot);
    QCOMPARE(back.slot->text(), QString::fromUtf8("Моя страница"));
    QCOMPARE(back.slot->data(Role::MType).toInt(), 7);
    QCOMPARE(back.slot->data(Role::UIN).toString(), page);
    // An ordinary scenario file that holds such a record gives nothing for it.
    QVERIFY(!rebuild(kept[3]).slot);
}

void TestSlotRecords::cacheFollowsTheSlots_data()
{
    // Each row names one kind of change made to the slots after the cache was filled.
    QTest::addColumn<QString>("change");
    QTest::newRow("renamed through the history") << "replace";
    QTest::newRow("a role set on the slot") << "set";
    QTest::newRow("removed") << "remove";
    QTest::newRow("moved") << "move";
    QTest::newRow("undone and redone") << "undo";
    QTest::newRow("all gone, others added") << "afresh";
}

// The records kept between copies are always the ones the slots give now, also when a slot's
// item is deleted and a new slot's item is made at the same address.
void TestSlotRecords::cacheFollowsTheSlots()
{
    QFETCH(QString, change);
    ScnsEditor editor;
    ScnsModelClass *model = editor.model();
    // The cache is made before any slot is added and must follow every change without being told.
    SlotRecordCache cache(model);
    auto add = [&editor, model](std::vector<std::unique_ptr<QStandardItem>> added) {
        // The object from begin() is held while insertSlots runs, as for every edit made here.
        auto operation = editor.begin();
        editor.insertSlots(model->rowCount(), std::move(added), QStringLiteral("add"));
    };
    std::vector<std::unique_ptr<QStandardItem>> first;
    for (const char *name : {"a", "b", "c"})
        first.push_back(SlotBuilder::titleSlot(QString::fromLatin1(name), QString::fromLatin1(name)));
    add(std::move(first));
    // After the first insert, the cached records must equal a fresh computation from the model.
    QCOMPARE(ScnsStream::encode(Value(cache.recoveryRecords())),
             ScnsStream::encode(Value(SlotRecords::recoveryRecordsOf(model))));
    // Only the address is kept, to compare with new items later; it is never read through.
    const QStandardItem *gone = model->item(0);
    if (change == QLatin1String("replace")) {
        // A clone is renamed and put in place of the first slot, so the old item is deleted.
        std::unique_ptr<QStandardItem> renamed(model->item(0)->clone());
        renamed->setText(QStringLiteral("A"));
        auto operation = editor.begin();
        editor.replaceSlot(0, std::move(renamed), QStringLiteral("rename"));
    } else if (change == QLatin1String("set")) {
        // Sets text directly on the item, bypassing the editor, so the cache must notice plain
        // model data changes.
        model->item(2)->setText(QStringLiteral("C"));
    } else if (change == QLatin1String("remove")) {
        {
            auto operation = editor.begin();
            editor.removeSlots({0}, QStringLiteral("remove"));
        }
        // The step that holds the removed slot goes, and the slot with it.
        editor.history()->clear();
    } else if (change == QLatin1String("move")) {
        auto operation = editor.begin();
        // Moves the first slot to row 3, past the last of the three.
        editor.moveSlots({0}, 3);
    } else if (change == QLatin1String("undo")) {
        std::vector<std::unique_ptr<QStandardItem>> more;
        more.push_back(SlotBuilder::titleSlot(QStringLiteral("d"), QStringLiteral("d")));
        add(std::move(more));
        editor.undo();
        // After undo the added slot is gone from the cache, and redo brings it back.
        QCOMPARE(int(cache.recoveryRecords().size()), 3);
        editor.redo();
    } else {
        editor.startAfresh();
    }
    // A new slot, made where a deleted one was when this allocator does so.
    const bool deleted = change == QLatin1String("replace") || change == QLatin1String("remove") ||
                         change == QLatin1String("afresh");
    std::vector<std::unique_ptr<QStandardItem>> made;
    std::vector<std::unique_ptr<QStandardItem>> there;
    // Makes up to 100000 new slots until one sits at the deleted item's address. The others are
    // kept alive in made so each try gets a fresh block instead of the last one freed.
    for (int i = 0; deleted && i < 100000 && there.empty(); ++i) {
        auto item = SlotBuilder::titleSlot(QStringLiteral("new"), QStringLiteral("new"));
        if (item.get() == gone)
            there.push_back(std::move(item));
        else
            made.push_back(std::move(item));
    }
    const bool reused = !there.empty();
    // If no address matched, or nothing was deleted, an ordinary new slot is added instead.
    if (!reused)
        there.push_back(SlotBuilder::titleSlot(QStringLiteral("new"), QStringLiteral("new")));
    add(std::move(there));
    // The cache must not keep records tied to the old item at the reused address.
    QCOMPARE(ScnsStream::encode(Value(cache.recoveryRecords())),
             ScnsStream::encode(Value(SlotRecords::recoveryRecordsOf(model))));
    // The skip comes after the check, so the comparison has run either way; it only reports that
    // reuse was not exercised.
    if (deleted && !reused)
        QSKIP("this allocator never gave a deleted slot's place to a new one");
}

// A scenario python3's pickle wrote, opened and saved here, is the same file byte for byte. (Pickle
// fetches a text that occurs twice from its memo, which this program never writes: no text repeats.)
void TestSlotRecords::pickleWrittenFileComesBackWhole()
{
#ifndef PYTHON3
    // PYTHON3 and SCNS_PEER_SCRIPT are compile-time macros; without the first, the test is
    // skipped.
    QSKIP("python3 not found");
#else
    const QString theirs = m_dir.filePath(QStringLiteral("theirs.scns"));
    // The script gets the records as a Python literal and the output path, and writes the scenario
    // with pickle. The records include a placeholder collection U9, a relative file, a title and a
    // question.
    const ProcessRun python = runProcess(
        QStringLiteral(PYTHON3),
        {QStringLiteral(SCNS_PEER_SCRIPT),
         QString::fromUtf8("[[0, 'U1', 1, 'V1', 'Лес'], [0, 'U9', 4, 'T3', 'Чужой'], [1, './b.png', 3, 'b'],"
                           " [2, 't-1', 'Привет'], [3, 2, '2+2?', ['3', '4', 'пять'], []]]"),
         theirs});
    // On failure, the script's error output is shown.
    QVERIFY2(python.exitCode == 0, python.err.constData());
    const ScnsStream::ReadResult read = ScnsStream::readFile(theirs);
    QVERIFY(read.ok());
    QStandardItemModel model;
    for (const Value &record : read.value.list()) {
        SlotRecords::Rebuilt rebuilt = rebuild(record);
        QVERIFY(rebuilt.slot);
        // Every record, the U9 placeholder included, must give a slot.
        model.appendRow(rebuilt.slot.release());
    }
    // Relative paths are saved resolved, as the slots hold them; the peer writes one that way too.
    model.item(2)->setData(QStringLiteral("./b.png"), Role::UIN);
    QFile file(theirs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved records are compared with the peer's raw file bytes.
    QCOMPARE(ScnsStream::encode(Value(SlotRecords::recordsOf(&model).records)), file.readAll());
#endif
}

LOVENTA_TEST_MAIN(TestSlotRecords)
#include "tst_slotrecords.moc"
