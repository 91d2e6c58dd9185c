/*
 * Qt Test suite that drives the scenario list through one ScenarioWindow fixture and checks the
 * results. Each test fills the list with named slots, selects rows, then acts through tool
 * buttons, keys, the context menu or drops. It then checks slot names, the title's trailing star
 * for unsaved changes, the hidden-count label, the undo history and which slots were presented.
 * init resets the window before every test and installs a presenter that records each presented
 * row and its source in m_presented, which the stepping and double-click tests read. Data-driven
 * tests pair a _data function with rows read back by QFETCH.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardItemModel>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

#include "common/actionregistry.h"
#include "library/librarypane.h"
#include "library/sections.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"

namespace {

// Splits Latin-1 text on single spaces and drops empty parts, so words("s1 s2") gives two names
// and words("") gives an empty list.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Pixels of the list that differ from its own background.
int inkOnList(QWidget *viewport)
{
    // Grabs the viewport as it paints now, so cards, hint text and any other drawing all count as
    // ink.
    const QImage image = viewport->grab().toImage();
    // QColor::rgb() is always opaque, so only the colour channels are compared and alpha
    // differences are ignored.
    const QColor plain = viewport->palette().color(viewport->backgroundRole());
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y).rgb() != plain.rgb();
    return ink;
}

// Flattens a menu into its entry texts, with each separator written as "-" so the expected lists
// in contextMenu_data can mark where separators fall.
QStringList menuEntries(QMenu *menu)
{
    QStringList entries;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// One call of the presenter installed in init: the presented slot's row and the object given as
// its source.
struct Presented
{
    int row;
    QObject *source;
};

} // namespace

class TestScenarioList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void deleteSelected_data();
    void deleteSelected();
    void hideAndShow();
    void hiddenCountAfterDeleting();
    void contextMenu_data();
    void contextMenu();
    void dropRecord_data();
    void dropRecord();
    void dragInside();
    void dropFilesAppend();
    void stepping_data();
    void stepping();
    void steppingSources();
    void playScenarioToggles();
    void undoRedo();
    void newAndClear();
    void doubleClickPresents();
    void emptyScenarioSaysHowToFillIt_data();
    void emptyScenarioSaysHowToFillIt();

private:
    // Opens the list's context menu over a row, or over empty space when row is negative.
    QMenu *openMenu(int row);

    // Started once in initTestCase and reset in init, so every test shares this window but starts
    // from a fresh list.
    ScenarioWindow m_window;
    // Filled only by the presenter lambda set in init and cleared before each test.
    QList<Presented> m_presented;
};

void TestScenarioList::initTestCase()
{
    // A failure here stops QtTest from running any of the tests, since they all need a started
    // window.
    QVERIFY(m_window.start());
}

void TestScenarioList::init()
{
    // Resetting comes first; then the passed-slots label is hidden so stepping can read its
    // visibility as set by that one step.
    m_window.reset();
    m_window.pane()->passedLabel()->hide();
    m_presented.clear();
    // The lambda captures this and only appends, so each presentation during a test adds exactly
    // one entry.
    m_window.pane()->setPresenter([this](const QModelIndex &slot, QObject *source) {
        m_presented << Presented{slot.row(), source};
    });
}

QMenu *TestScenarioList::openMenu(int row)
{
    // For empty space it uses x 1 and two pixels above the viewport's bottom edge, which lies
    // below the three slots contextMenu fills.
    const QPoint pos =
        row < 0 ? QPoint(1, m_window.view()->viewport()->height() - 2) : m_window.upperHalf(row);
    m_window.view()->openMenu(pos);
    // The menu may open as the active popup; if none is active, the last QMenu child of the view
    // is taken instead. The result is null when neither exists, and callers check it with QVERIFY.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        const QList<QMenu *> menus = m_window.view()->findChildren<QMenu *>();
        menu = menus.isEmpty() ? nullptr : menus.last();
    }
    return menu;
}

void TestScenarioList::deleteSelected_data()
{
    // Rows are zero-based, so rows 1 and 4 of s1 to s6 are s2 and s5; one row lists them in
    // reverse to show the order of selection does not matter.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("2 and 5 by the button") << "button" << QList<int>{1, 4} << words("s1 s3 s4 s6");
    QTest::newRow("5 then 2 by the Delete key") << "key" << QList<int>{4, 1} << words("s1 s3 s4 s6");
    QTest::newRow("2 and 5 from the menu") << "menu" << QList<int>{1, 4} << words("s1 s3 s4 s6");
    QTest::newRow("first and last") << "button" << QList<int>{5, 0} << words("s2 s3 s4 s5");
    QTest::newRow("all six") << "key" << QList<int>{2, 0, 1, 5, 3, 4} << QStringList();
    QTest::newRow("nothing selected") << "button" << QList<int>() << words("s1 s2 s3 s4 s5 s6");
}

void TestScenarioList::deleteSelected()
{
    QFETCH(QString, way);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, remaining);
    m_window.fill(words("s1 s2 s3 s4 s5 s6"));
    m_window.select(selected);
    if (way == QLatin1String("button")) {
        // Clicks the delete tool button found by its object name.
        m_window.child<QAbstractButton>("tbDelScns")->click();
    } else if (way == QLatin1String("key")) {
        QTest::keyClick(m_window.view(), Qt::Key_Delete);
    } else {
        // The menu opens over the first selected row; the nothing-selected row never uses the
        // menu, so first() always has an element here.
        QMenu *menu = openMenu(selected.first());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            // The loop runs through every entry and triggers the one whose text matches the delete
            // entry.
            if (action->text() == QString::fromUtf8("Удалить"))
                action->trigger();
        }
        menu->close();
    }
    QCOMPARE(m_window.names(), remaining);
    const QString name = QString::fromUtf8("Сценарий: урок");
    // The star marks a changed scenario; with nothing selected nothing is removed and the title
    // keeps no star.
    QCOMPARE(m_window.title(), selected.isEmpty() ? name : name + QLatin1Char('*'));
}

void TestScenarioList::hideAndShow()
{
    m_window.fill(words("s1 s2 s3 s4 s5"));
    auto *showButton = m_window.child<QAbstractButton>("tbViewHiden");
    m_window.select({0, 2, 3});
    // Hides rows 0, 2 and 3; the label then counts 3 and the show-hidden button is checked while
    // the selection stays on the three rows.
    m_window.child<QAbstractButton>("tbHiden")->click();
    QCOMPARE(m_window.hiddenLabel(), QString::fromUtf8("Скрыто: 3"));
    QVERIFY(showButton->isChecked());
    QVERIFY(m_window.view()->isRowHidden(2));
    QCOMPARE(m_window.view()->selectionModel()->selectedRows().size(), 3);
    // Hiding is a state of the list, not a change of the scenario.
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: урок"));
    // Undo stays disabled because hiding is not pushed to the undo history.
    QVERIFY(!m_window.pane()->undoAction()->isEnabled());

    // With nothing selected the count of the rows already hidden is shown again.
    m_window.view()->selectionModel()->clearSelection();
    // The button is unchecked by hand before hiding with an empty selection; the call must keep
    // the count at 3 and must not check the button again.
    showButton->setChecked(false);
    m_window.view()->hideActScript();
    QCOMPARE(m_window.hiddenLabel(), QString::fromUtf8("Скрыто: 3"));
    QVERIFY(!showButton->isChecked());

    showButton->setChecked(true);
    // Starting checked, one click turns the button off, which clears the label and shows all five
    // rows again.
    showButton->click();
    QVERIFY(!showButton->isChecked());
    QCOMPARE(m_window.hiddenLabel(), QString());
    for (int row = 0; row < 5; ++row)
        QVERIFY(!m_window.view()->isRowHidden(row));
}

void TestScenarioList::hiddenCountAfterDeleting()
{
    m_window.fill(words("s1 s2 s3 s4 s5"));
    // Hides s2 and s4 at rows 1 and 3, giving a count of 2.
    m_window.select({1, 3});
    m_window.view()->hideActScript();
    QCOMPARE(m_window.hiddenLabel(), QString::fromUtf8("Скрыто: 2"));
    m_window.select({1});
    // Deleting hidden s2 at row 1 drops the count to 1.
    m_window.view()->delActScript();
    QCOMPARE(m_window.hiddenLabel(), QString::fromUtf8("Скрыто: 1"));
    m_window.select({2});
    // After the first delete the names are s1 s3 s4 s5, so row 2 is the still-hidden s4; deleting
    // it leaves no hidden slot, an empty label and the show button unchecked.
    m_window.view()->delActScript();
    QCOMPARE(m_window.names(), words("s1 s3 s5"));
    QCOMPARE(m_window.hiddenLabel(), QString());
    QVERIFY(!m_window.child<QAbstractButton>("tbViewHiden")->isChecked());
}

void TestScenarioList::contextMenu_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("entries");
    // The six leading entries, five add actions and a separator, are expected for every selection;
    // only the tail after them changes.
    const QStringList adds =
        QString::fromUtf8("Добавить видео|Добавить звук|Добавить изображение|Добавить титр|"
                          "Добавить вопрос|-")
            .split(QLatin1Char('|'));
    QTest::newRow("nothing selected")
        << QList<int>()
        << adds + QString::fromUtf8("Очистить сценарий|Показать скрытые").split(QLatin1Char('|'));
    // With one slot selected the menu has two entries more than with two slots selected, ahead of
    // the entries the two cases share.
    QTest::newRow("one slot") << QList<int>{1}
                              << adds + QString::fromUtf8(
                                            "Изменить|Переименовать|Удалить|Скрыть|Показать скрытые")
                                            .split(QLatin1Char('|'));
    QTest::newRow("two slots")
        << QList<int>{0, 2}
        << adds + QString::fromUtf8("Удалить|Скрыть|Показать скрытые").split(QLatin1Char('|'));
}

void TestScenarioList::contextMenu()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, entries);
    m_window.fill(words("s1 s2 s3"));
    m_window.select(selected);
    // With nothing selected, openMenu(-1) clicks empty space below the three slots.
    QMenu *menu = openMenu(selected.isEmpty() ? -1 : selected.first());
    QVERIFY(menu);
    QCOMPARE(menuEntries(menu), entries);
    for (int kind = 1; kind <= 5; ++kind)
        QCOMPARE(menu->actions().at(kind - 1)->data().toInt(), kind);
    menu->close();
}

void TestScenarioList::dropRecord_data()
{
    QTest::addColumn<QStringList>("scenario");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("at");
    // row is the slot under the drop point and at is where the new slot must land. The upper half
    // of row 1 inserts before it at 1, the lower half of row 0 inserts after it at 1, and the
    // lower half of the last row or empty space appends. An empty scenario therefore gives 0.
    QTest::newRow("upper half of slot 2") << words("s1 s2 s3") << "upper" << 1 << 1;
    QTest::newRow("lower half of slot 1") << words("s1 s2 s3") << "lower" << 0 << 1;
    QTest::newRow("lower half of the last") << words("s1 s2 s3") << "lower" << 2 << 3;
    QTest::newRow("empty space") << words("s1 s2 s3") << "empty" << -1 << 3;
    QTest::newRow("empty scenario") << QStringList() << "empty" << -1 << 0;
}

void TestScenarioList::dropRecord()
{
    QFETCH(QStringList, scenario);
    QFETCH(QString, where);
    QFETCH(int, row);
    QFETCH(int, at);
    m_window.fill(scenario);
    QStandardItemModel *videos = m_window.ui()->model(Section::Video);
    const int listed = videos->rowCount();
    // QStandardItemModel::mimeData returns a new object the caller owns, so unique_ptr deletes it
    // when the test ends.
    std::unique_ptr<QMimeData> data(videos->mimeData({videos->index(0, 0)}));
    // Upper and lower points come from the fixture; anything else drops two pixels above the
    // viewport's bottom edge, in empty space.
    const QPoint pos = where == QLatin1String("upper") ? m_window.upperHalf(row)
                       : where == QLatin1String("lower")
                           ? m_window.lowerHalf(row)
                           : QPoint(2, m_window.view()->viewport()->height() - 2);
    QVERIFY(m_window.drop(pos, data.get()));
    // Exactly one slot is added, whatever the drop point.
    QCOMPARE(m_window.model()->rowCount(), scenario.size() + 1);
    const QModelIndex dropped = m_window.model()->index(at, 0);
    const QMap<int, QVariant> sent = videos->itemData(videos->index(0, 0));
    const QMap<int, QVariant> got = m_window.model()->itemData(dropped);
    // The dropped slot must carry the same set of roles as the library row, with equal values for
    // all but the decoration role.
    QCOMPARE(got.keys(), sent.keys());
    for (auto role = sent.keyBegin(); role != sent.keyEnd(); ++role) {
        // An icon compares equal only to itself.
        if (*role != Qt::DecorationRole)
            QCOMPARE(got.value(*role), sent.value(*role));
    }
    // The new slot also takes the library row's item flags.
    QCOMPARE(m_window.model()->flags(dropped), videos->flags(videos->index(0, 0)));
    // The library keeps its rows, so dropping copies a record rather than moving it.
    QCOMPARE(videos->rowCount(), listed);
    QVERIFY(m_window.title().endsWith(QLatin1Char('*')));
    // One undo removes the dropped slot and restores the names as they were before the drop.
    m_window.pane()->undoAction()->trigger();
    QCOMPARE(m_window.names(), scenario);
}

void TestScenarioList::dragInside()
{
    m_window.fill(words("s1 s2 s3 s4 s5"));
    // Rows 0 and 2 are s1 and s3; dropping them on the lower half of s5 at row 4 moves them after
    // s5 in their old order, giving s2 s4 s5 s1 s3.
    m_window.select({0, 2});
    std::unique_ptr<QMimeData> data(
        m_window.model()->mimeData({m_window.model()->index(0, 0), m_window.model()->index(2, 0)}));
    QVERIFY(m_window.drop(m_window.lowerHalf(4), data.get()));
    QCOMPARE(m_window.names(), words("s2 s4 s5 s1 s3"));
    // The moved slots stay selected where they went.
    QCOMPARE(m_window.view()->selectionModel()->selectedRows().size(), 2);
    // s1, the first moved slot, is now at row 3.
    QVERIFY(m_window.view()->selectionModel()->isRowSelected(3, QModelIndex()));
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: урок*"));
    m_window.pane()->undoAction()->trigger();
    QCOMPARE(m_window.names(), words("s1 s2 s3 s4 s5"));
}

void TestScenarioList::dropFilesAppend()
{
    m_window.fill(words("s1 s2"));
    QMimeData data;
    // A local video, a remote URL, a scenario file and a local audio file are dropped together.
    data.setUrls({QUrl::fromLocalFile(m_window.file(QStringLiteral("one.mp4"))),
                  QUrl(QStringLiteral("https://example.org/film.mp4")),
                  QUrl::fromLocalFile(m_window.file(QStringLiteral("lesson.scns"))),
                  QUrl::fromLocalFile(m_window.file(QStringLiteral("song.mp3")))});
    // Marks the warning for the remote URL as expected, so that URL is reported and not added.
    QTest::ignoreMessage(QtWarningMsg,
                         "https://example.org/film.mp4 is not a local file; it is not added to the scenario");
    // Although dropped on the upper half of row 0, the files are appended after s2 under their
    // base names, and the scenario file adds no slot.
    QVERIFY(m_window.drop(m_window.upperHalf(0), &data));
    QCOMPARE(m_window.names(), words("s1 s2 one song"));
    // Waits up to 240000 ms (four minutes) for the fixture to report settled before reading the
    // duration filled in for the added video "one" at row 2.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.settled(), 240000);
    QCOMPARE(m_window.model()->item(2)->data(Role::dtime).toString(), QStringLiteral("0:00:02"));
    // One drop is one step back.
    m_window.pane()->undoAction()->trigger();
    QCOMPARE(m_window.names(), words("s1 s2"));
}

void TestScenarioList::stepping_data()
{
    // current -1 means no current slot. direction is +1 for next and -1 for previous. presented is
    // the row expected from that step, or -1 for none. landing is the current row afterwards, and
    // nextOn and prevOn are the expected enabled states of both copies of each button.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QList<int>>("unavailable");
    QTest::addColumn<QList<int>>("placeholders");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("presented");
    QTest::addColumn<int>("landing");
    QTest::addColumn<bool>("nextOn");
    QTest::addColumn<bool>("prevOn");
    // What the line under the list says about the slots passed over; empty: it is not shown.
    QTest::addColumn<QString>("passed");
    const QList<int> none;
    const QString quiet;
    const QString elsewhere = QString::fromUtf8("его нельзя показать на этом компьютере");
    // Builds the line for one passed slot from its zero-based row: row 2 reads as slot 3 named s3.
    auto passedOne = [](int row, const QString &why) {
        return QString::fromUtf8("Пропущен слот %1 «s%1»: %2").arg(row + 1).arg(why);
    };
    QTest::newRow("next from the first")
        << 0 << 4 << none << none << none << false << 1 << 1 << 1 << true << true << quiet;
    QTest::newRow("next onto the last")
        << 2 << 4 << none << none << none << false << 1 << 3 << 3 << false << true << quiet;
    QTest::newRow("next at the last")
        << 3 << 4 << none << none << none << false << 1 << -1 << 3 << false << true << quiet;
    // From row 0 with row 1 hidden, next presents row 2 and lands there; hidden slots are skipped
    // without being reported on the line.
    QTest::newRow("next over a hidden slot")
        << 0 << 4 << QList<int>{1} << none << none << false << 1 << 2 << 2 << true << true << quiet;
    QTest::newRow("next with only hidden slots after")
        << 1 << 4 << QList<int>{2, 3} << none << none << false << 1 << -1 << 3 << false << true << quiet;
    // Nothing after the slot reached can be shown: nothing is upcoming.
    QTest::newRow("next onto the last slot shown, hidden ones after it")
        << 0 << 4 << QList<int>{2, 3} << none << none << false << 1 << 1 << 1 << true << true << quiet;
    QTest::newRow("next onto the last slot shown, a placeholder after it")
        << 1 << 4 << none << none << QList<int>{3} << false << 1 << 2 << 2 << true << true << quiet;
    // Slots with missing files are skipped only while the scenario plays; the next row presents a
    // missing file by hand.
    QTest::newRow("next over a missing file while playing")
        << 0 << 4 << none << QList<int>{1, 2} << none << true << 1 << 3 << 3 << false << true
        << QString::fromUtf8("Пропущены слоты 2 «s2»: файл не найден; 3 «s3»: файл не найден");
    QTest::newRow("next onto a missing file by hand")
        << 0 << 4 << none << QList<int>{1} << none << false << 1 << 1 << 1 << true << true << quiet;
    QTest::newRow("next over a hidden and a missing slot while playing")
        << 0 << 4 << QList<int>{1} << QList<int>{2} << none << true << 1 << 3 << 3 << false << true
        << passedOne(2, QString::fromUtf8("файл не найден"));
    QTest::newRow("previous from the second")
        << 1 << 4 << none << none << none << false << -1 << 0 << 0 << true << false << quiet;
    QTest::newRow("previous at the first")
        << 0 << 4 << none << none << none << false << -1 << -1 << 0 << true << false << quiet;
    QTest::newRow("previous over a hidden slot")
        << 3 << 4 << QList<int>{2, 1} << none << none << false << -1 << 0 << 0 << true << false << quiet;
    QTest::newRow("previous over a missing file while playing")
        << 2 << 4 << none << QList<int>{1} << none << true << -1 << 0 << 0 << true << false
        << passedOne(1, QString::fromUtf8("файл не найден"));
    // With no current slot, next presents row 0 and previous presents nothing.
    QTest::newRow("next with no current slot presents the first")
        << -1 << 4 << none << none << none << false << 1 << 0 << 0 << true << false << quiet;
    QTest::newRow("next with no current slot, the first hidden and a placeholder")
        << -1 << 4 << QList<int>{0} << none << QList<int>{1} << false << 1 << 2 << 2 << true << true
        << passedOne(1, elsewhere);
    QTest::newRow("next with no current slot, playing, a placeholder first")
        << -1 << 4 << none << none << QList<int>{0} << true << 1 << 1 << 1 << true << true
        << passedOne(0, elsewhere);
    QTest::newRow("previous with no current slot")
        << -1 << 4 << none << none << none << false << -1 << -1 << -1 << true << true << quiet;
    // Placeholder slots are skipped both by hand and while playing, and each one passed is
    // reported on the line.
    QTest::newRow("next over a placeholder by hand") << 0 << 4 << none << none << QList<int>{1} << false << 1
                                                     << 2 << 2 << true << true << passedOne(1, elsewhere);
    QTest::newRow("next over a placeholder while playing")
        << 0 << 4 << none << none << QList<int>{1} << true << 1 << 2 << 2 << true << true
        << passedOne(1, elsewhere);
    QTest::newRow("next with only a placeholder after")
        << 2 << 4 << none << none << QList<int>{3} << false << 1 << -1 << 3 << false << true
        << passedOne(3, elsewhere);
    QTest::newRow("previous over a placeholder") << 3 << 4 << none << none << QList<int>{2} << false << -1
                                                 << 1 << 1 << true << true << passedOne(2, elsewhere);
    // Stepping back from row 1 over a placeholder at row 0 presents nothing but still lands on row
    // 0 and reports it.
    QTest::newRow("previous onto a placeholder at the start")
        << 1 << 4 << none << none << QList<int>{0} << true << -1 << -1 << 0 << true << false
        << passedOne(0, elsewhere);
    QTest::newRow("empty scenario") << -1 << 0 << none << none << none << false << -1 << -1 << -1 << false
                                    << true << quiet;
}

void TestScenarioList::stepping()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(QList<int>, hidden);
    QFETCH(QList<int>, unavailable);
    QFETCH(QList<int>, placeholders);
    QFETCH(bool, playing);
    QFETCH(int, direction);
    QFETCH(int, presented);
    QFETCH(int, landing);
    QFETCH(bool, nextOn);
    QFETCH(bool, prevOn);
    QFETCH(QString, passed);
    QStringList names;
    // Names are s1 to sN, matching the s%1 names used by passedOne.
    for (int row = 0; row < count; ++row)
        names << QStringLiteral("s%1").arg(row + 1);
    m_window.fill(names);
    for (int row : unavailable)
        m_window.model()->item(row)->setData(1, Role::available);
    // A slot of a collection this machine lacks, as opening a lesson leaves it.
    for (int row : placeholders) {
        // A placeholder carries a kept record and is also marked unavailable; the kept record is
        // what makes it count as a placeholder rather than a missing file.
        m_window.model()->item(row)->setData(QByteArray("kept"), SlotBuilder::keptRecordRole);
        m_window.model()->item(row)->setData(1, Role::available);
    }
    for (int row : hidden)
        m_window.view()->setRowHidden(row, true);
    if (current >= 0)
        m_window.view()->setCurrentIndex(m_window.model()->index(current, 0));
    else
        m_window.view()->setCurrentIndex(QModelIndex());
    // Playing is switched on with the second play button; the next line checks that the pane took
    // the state.
    if (playing)
        m_window.child<QAbstractButton>("tbPlayScns_2")->click();
    QCOMPARE(m_window.pane()->playsScenario(), playing);

    const std::optional<QString> text =
        direction > 0 ? m_window.ui()->nextScnSlot() : m_window.ui()->prevScnSlot(nullptr);
    if (presented < 0) {
        QCOMPARE(text, std::nullopt);
        QVERIFY(m_presented.isEmpty());
    } else {
        QCOMPARE(text, std::optional<QString>(names.at(presented)));
        QCOMPARE(m_presented.size(), 1);
        QCOMPARE(m_presented.first().row, presented);
    }
    QCOMPARE(m_window.view()->currentIndex().row(), landing);
    // Each button exists twice and both copies must share the expected enabled state.
    for (const char *name : {"nextScnButton", "nextScnButton_2"})
        QCOMPARE(m_window.child<QAbstractButton>(name)->isEnabled(), nextOn);
    for (const char *name : {"prevScnButton", "prevScnButton_2"})
        QCOMPARE(m_window.child<QAbstractButton>(name)->isEnabled(), prevOn);
    QLabel *line = m_window.pane()->passedLabel();
    // The line is visible exactly when some slot was passed over.
    QCOMPARE(!line->isHidden(), !passed.isEmpty());
    if (!passed.isEmpty())
        QCOMPARE(line->text(), passed);
    // The slot that stepping would present next, as another part of the program asks for it.
    const int from = m_window.view()->currentIndex().row();
    int expected = -1;
    // The first row after the landing row that is not hidden, not a placeholder and not missing
    // while playing. For example, landing on row 1 with rows 2 and 3 hidden leaves -1.
    for (int row = from + 1; row < count; ++row) {
        if (!hidden.contains(row) && !placeholders.contains(row) && !(playing && unavailable.contains(row))) {
            expected = row;
            break;
        }
    }
    QCOMPARE(m_window.pane()->upcomingSlot(), expected);
}

// The next slot is presented from the list itself, so it plays on at its out point; the previous
// one from the command the button shows, so it does not.
void TestScenarioList::steppingSources()
{
    m_window.fill(words("s1 s2 s3"));
    m_window.view()->setCurrentIndex(m_window.model()->index(0, 0));
    // From row 0, the next button presents row 1 with the view as source and the previous button
    // presents row 0 with the previous action as source.
    m_window.child<QAbstractButton>("nextScnButton_2")->click();
    m_window.child<QAbstractButton>("prevScnButton_2")->click();
    // The same two steps through the window object add two more entries; the fourth returns to row
    // 0, again from the previous action.
    m_window.ui()->nextScnSlot();
    m_window.ui()->prevScnSlot();
    QCOMPARE(m_presented.size(), 4);
    QObject *previous = m_window.ui()->actions()->action(QStringLiteral("lesson.prev"));
    QCOMPARE(m_presented.at(0).source, m_window.view());
    QCOMPARE(m_presented.at(1).source, previous);
    QCOMPARE(m_presented.at(3).source, previous);
    QCOMPARE(m_presented.at(3).row, 0);
}

void TestScenarioList::playScenarioToggles()
{
    auto *first = m_window.child<QAbstractButton>("tbPlayScns");
    auto *second = m_window.child<QAbstractButton>("tbPlayScns_2");
    // Either play button toggles the other and the pane's playing state together.
    first->click();
    QVERIFY(second->isChecked());
    QVERIFY(m_window.pane()->playsScenario());
    second->click();
    QVERIFY(!first->isChecked());
    QVERIFY(!m_window.pane()->playsScenario());
}

void TestScenarioList::undoRedo()
{
    // The two actions sit in the form's scenario menu, beside its add actions.
    QMenu *menu = nullptr;
    // Looks among the menu bar's menus for the one that holds the add-video action.
    const QList<QMenu *> menus = m_window.window()->menuBar()->findChildren<QMenu *>();
    for (QMenu *candidate : menus) {
        if (candidate->actions().contains(m_window.child<QAction>("addVideoAction")))
            menu = candidate;
    }
    QVERIFY(menu);
    QVERIFY(menu->actions().contains(m_window.pane()->undoAction()));
    QVERIFY(menu->actions().contains(m_window.pane()->redoAction()));
    QCOMPARE(m_window.pane()->undoAction()->text(), QString::fromUtf8("Отменить"));
    QCOMPARE(m_window.pane()->redoAction()->text(), QString::fromUtf8("Повторить"));

    m_window.fill(words("s1 s2 s3 s4 s5 s6 s7"));
    // Six of the seven slots are deleted, leaving s7, which is then hidden at its new row 0.
    m_window.select({0, 1, 2, 3, 4, 5});
    m_window.view()->delActScript();
    m_window.select({0});
    m_window.view()->hideActScript();
    QCOMPARE(m_window.names(), words("s7"));
    m_window.view()->setFocus();
    // One Ctrl+Z restores all six deleted slots as one step; s7 returns to row 6 and stays hidden.
    QTest::keyClick(m_window.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_window.names(), words("s1 s2 s3 s4 s5 s6 s7"));
    // Hiding is not undone.
    QVERIFY(m_window.view()->isRowHidden(6));
    // Ctrl+Shift+Z redoes that deletion; with only one step in the history, redo is then disabled.
    QTest::keyClick(m_window.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_window.names(), words("s7"));
    QVERIFY(!m_window.pane()->redoAction()->isEnabled());
}

void TestScenarioList::newAndClear()
{
    m_window.fill(words("s1 s2 s3"));
    // A file name gives the title its base name and lets the cleared list be compared against the
    // file.
    m_window.ui()->document()->setFileName(QStringLiteral("/lessons/урок.scns"));
    m_window.select({1});
    m_window.view()->hideActScript();
    // Clearing removes hidden slots as well, so the hidden label is emptied, while the file name
    // is kept.
    m_window.child<QAction>("clearScnsAction")->trigger();
    QCOMPARE(m_window.model()->rowCount(), 0);
    // An emptied list differs from the file.
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: урок*"));
    QCOMPARE(m_window.hiddenLabel(), QString());
    QCOMPARE(m_window.ui()->scnFileName(), QStringLiteral("/lessons/урок.scns"));
    // A cleared scenario can still be had back, and then it is the file's again.
    m_window.pane()->undoAction()->trigger();
    // Undoing the clear brings back the file's content, so the title loses its star; redo sets it
    // again, and the last undo restores the slots before New.
    QCOMPARE(m_window.names(), words("s1 s2 s3"));
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: урок"));
    m_window.pane()->redoAction()->trigger();
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий: урок*"));
    m_window.pane()->undoAction()->trigger();

    // New empties the list, drops the file name from title and document, and starts an empty undo
    // history on the pane and in the editor.
    m_window.child<QAction>("actionNew")->trigger();
    QCOMPARE(m_window.model()->rowCount(), 0);
    QCOMPARE(m_window.title(), QString::fromUtf8("Сценарий:"));
    QCOMPARE(m_window.ui()->scnFileName(), QString());
    // A new scenario starts a history of its own.
    QVERIFY(!m_window.pane()->undoAction()->isEnabled());
    QVERIFY(!m_window.pane()->editor()->history()->canUndo());
}

void TestScenarioList::doubleClickPresents()
{
    m_window.fill(words("s1 s2 s3"));
    const QPoint pos = m_window.upperHalf(1);
    // The single click before the double click presents nothing, so exactly one presentation, of
    // row 1 from the view, is recorded.
    QTest::mouseClick(m_window.view()->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(m_window.view()->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QCOMPARE(m_presented.size(), 1);
    QCOMPARE(m_presented.first().row, 1);
    QCOMPARE(m_presented.first().source, m_window.view());
}

void TestScenarioList::emptyScenarioSaysHowToFillIt_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("hideAll");
    QTest::addColumn<bool>("hint");
    // An empty list must show the hint; a list whose slots are all hidden shows no card and must
    // not show it.
    QTest::newRow("empty") << QStringList() << false << true;
    QTest::newRow("every slot hidden") << words("a b") << true << false;
}

void TestScenarioList::emptyScenarioSaysHowToFillIt()
{
    QFETCH(QStringList, names);
    QFETCH(bool, hideAll);
    QFETCH(bool, hint);
    m_window.fill(names);
    if (hideAll) {
        m_window.select({0, 1});
        // Hides both slots through the pane rather than through the view.
        m_window.pane()->hideSelected();
    }
    // Only the hint draws on a list that shows no card.
    QCOMPARE(inkOnList(m_window.view()->viewport()) > 200, hint);
    QCOMPARE(QScnsListViewClass::emptyHint(),
             QString::fromUtf8("Перетащите сюда материалы из библиотеки или добавьте файлы (F6–F8)"));
}

// The moc output is included below because the Q_OBJECT class is declared in this .cpp file; the
// macro from testmain.h supplies main.
LOVENTA_TEST_MAIN(TestScenarioList)
#include "tst_scenariolist.moc"
