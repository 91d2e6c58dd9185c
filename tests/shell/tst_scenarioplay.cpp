// A scenario that plays by itself in the real window: with the play-scenario toggle on, every
// visible slot whose file is there is presented once, in order, from the first to the last.
#include <QAbstractButton>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include "library/librarypane.h"
#include "library/sections.h"
#include "player/playercontroller.h"
#include "player/transport.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "store/timetext.h"
#include "testmain.h"

class TestScenarioPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void playsByItself_data();
    void playsByItself();
    void playingSlotMarked();

private:
    ScenarioWindow m_window;
    QList<int> m_presented;
};

void TestScenarioPlay::initTestCase()
{
    QVERIFY(m_window.start());
}

void TestScenarioPlay::init()
{
    m_window.reset();
    m_presented.clear();
    // The window's own presenter, watched.
    m_window.pane()->setPresenter([this](const QModelIndex &slot, QObject *source) {
        m_presented << slot.row();
        m_window.ui()->presentSlot(slot, source);
    });
}

void TestScenarioPlay::playsByItself_data()
{
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QList<int>>("presented");
    QTest::newRow("a hidden and a missing slot between fragments")
        << QList<int>{1} << QList<int>{2} << true << QList<int>{0, 3, 4, 5};
    QTest::newRow("a run of hidden slots, the last file missing")
        << QList<int>{1, 2, 3} << QList<int>{5} << true << QList<int>{0, 4};
    QTest::newRow("toggle off: the first fragment alone")
        << QList<int>{1} << QList<int>{2} << false << QList<int>{0};
}

void TestScenarioPlay::playsByItself()
{
    QFETCH(QList<int>, hidden);
    QFETCH(QList<int>, missing);
    QFETCH(bool, playing);
    QFETCH(QList<int>, presented);
    // Half-second stretches of real files, sounds among them. A slot with a length of its own keeps
    // its times: the length the scenario would read from the file would make it the whole file.
    const std::pair<const char *, const char *> stretches[] = {
        {"one.mp4", "0:00:01.000"}, {"two.mp4", "0:00:00.500"},  {"three.mp4", "0:00:00.000"},
        {"two.mp4", "0:00:02.000"}, {"song.mp3", "0:00:00.500"}, {"clip.WEBM", "0:00:01.500"}};
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    for (int row = 0; row < 6; ++row) {
        const QString name = QString::fromLatin1(missing.contains(row) ? "gone.mp4" : stretches[row].first);
        const int kind = name.endsWith(QLatin1String(".mp3")) ? Kind::AudioFragment : Kind::VideoFragment;
        auto slot = SlotBuilder::fileSlot(m_window.file(name), kind);
        const qint64 in = timeStr2MlSec(QString::fromLatin1(stretches[row].second));
        slot->setData(QStringLiteral("0:00:00"), Role::dtime);
        slot->setData(QString::fromLatin1(stretches[row].second), Role::TimeIn);
        slot->setData(QStringLiteral("0:00:%1.%2")
                          .arg((in + 500) / 1000, 2, 10, QLatin1Char('0'))
                          .arg((in + 500) % 1000, 3, 10, QLatin1Char('0')),
                      Role::TimeOut);
        slots_.push_back(std::move(slot));
    }
    {
        auto operation = m_window.pane()->editor()->begin();
        m_window.pane()->editor()->insertSlots(0, std::move(slots_), QStringLiteral("lesson"));
    }
    for (int row : hidden)
        m_window.view()->setRowHidden(row, true);
    if (playing)
        m_window.child<QAbstractButton>("tbPlayScns_2")->click();

    Transport *transport = m_window.ui()->player()->transport();
    QSignalSpy ended(transport, &Transport::fragmentEnded);
    const QPoint first = m_window.view()->visualRect(m_window.model()->index(0, 0)).center();
    QTest::mouseClick(m_window.view()->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseDClick(m_window.view()->viewport(), Qt::LeftButton, Qt::NoModifier, first);

    // Every fragment presented reaches its out point; the last one ends the play.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), presented.size(), 60000);
    QCOMPARE(m_presented, presented);
    QCOMPARE(m_window.view()->currentIndex().row(), playing ? 5 : 0);
    QVERIFY(m_window.messages.isEmpty());
    // Nothing goes on after the last slot: the advance from it presented nothing, and its fragment
    // rests paused at its own in point, ending no more.
    const qint64 lastIn = timeStr2MlSec(QString::fromLatin1(stretches[presented.last()].second));
    QCOMPARE(transport->timeIN(), lastIn);
    QTRY_COMPARE(transport->player()->state(), QMediaPlayer::PausedState);
    QTRY_COMPARE(transport->player()->position(), lastIn);
    QCOMPARE(ended.count(), presented.size());
    QCOMPARE(m_presented, presented);
    // The card of the slot presented last carries the play mark.
    QCOMPARE(m_window.view()->playingSlot().row(), presented.last());
}

void TestScenarioPlay::playingSlotMarked()
{
    m_window.fill({QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")});
    QScnsListViewClass *view = m_window.view();
    QVERIFY(!view->playingSlot().isValid());
    m_window.select({1});
    m_window.ui()->playItem(m_window.model()->index(1, 0), view);
    QCOMPARE(view->playingSlot(), m_window.model()->index(1, 0));

    // Stepping on moves the mark with the slot the player shows.
    m_window.ui()->nextScnSlot();
    QCOMPARE(view->playingSlot(), m_window.model()->index(2, 0));

    // An item of the library in the player: no slot is playing.
    QListView *images = m_window.ui()->library()->view(Section::Images);
    m_window.ui()->playItem(images->model()->index(0, 0), images);
    QVERIFY(!view->playingSlot().isValid());

    m_window.ui()->playItem(m_window.model()->index(0, 0), view);
    QCOMPARE(view->playingSlot(), m_window.model()->index(0, 0));
    // A slot gone from the scenario takes its mark with it.
    m_window.select({0});
    m_window.pane()->deleteSelected();
    QVERIFY(!view->playingSlot().isValid());
}

LOVENTA_TEST_MAIN(TestScenarioPlay)
#include "tst_scenarioplay.moc"
