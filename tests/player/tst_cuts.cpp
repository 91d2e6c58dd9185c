// Where one slot of a lesson gives way to the next, through the real window, with films whose
// every frame shows its own number: which frames were painted, in order, and how long each stayed
// around the out point and after the cut; the end of a medium taken as its out point.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QMainWindow>
#include <QMimeData>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/sections.h"
#include "mediafixture.h"
#include "paintedframes.h"
#include "player/mediadeck.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/slotarm.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "player/videoframesurface.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

namespace {

// The numbered films: this long, the fragments cut from whole seconds of them.
constexpr int filmSeconds = 6;

QString timeText(int ms)
{
    return QString::asprintf("0:00:%02d.%03d", ms / 1000, ms % 1000);
}

} // namespace

class TestCuts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void framesAroundTheCut_data();
    void framesAroundTheCut();
    void endOfMediumIsTheOutPoint_data();
    void endOfMediumIsTheOutPoint();

private:
    struct Slot
    {
        QString file; // a file slot's film or sound; empty: a title; "V1": the collection fragment
        int inMs = 0;
        int outMs = 0;
        bool sound = false;
    };
    QString film(int fps, bool sound = true) const;
    std::unique_ptr<QStandardItem> make(const Slot &slot) const;
    void lesson(const QList<Slot> &slots_);
    void presentFirst();
    void stopLesson();
    // One play of a lesson whose first slot ends at its out point; what was painted, and when.
    struct Run
    {
        QVector<PaintedFrames::Frame> frames; // one entry a picture: a frame painted again is not
        QList<qint64> presentedAt;
        QList<qint64> endedAt;
        bool swapped = false; // the next slot came onto the stage armed
        bool armedBeforeEnd = false;
        bool complete = false; // every fragment ended and every slot was presented
        // Where the deck that left the stage stood when the next slot's first frame was painted.
        qint64 offStageAt = -1;
    };
    Run play(const QList<Slot> &plan, int fragments, bool arming);

    template <typename T> T *child(const char *name) const
    {
        return m_app->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }
    MainUi *ui() const { return m_app->ui(); }
    PlayerController *player() const { return m_app->ui()->player(); }
    Transport *transport() const { return player()->transport(); }
    SlotArm *arm() const { return player()->slotArm(); }
    ScnsModelClass *model() const { return ui()->scenario()->model(); }

    QTemporaryDir m_dir;
    LoventaApp *m_app = nullptr;
    PaintedFrames *m_painted = nullptr;
};

void TestCuts::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    QSettings().clear();
    QVERIFY(linkDataFiles(m_dir.path()));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("media"))));
    FilmSpec spec;
    spec.numbered = true;
    spec.size = QSize(192, 108);
    spec.seconds = filmSeconds;
    for (int fps : {25, 30, 50, 60}) {
        spec.fps = fps;
        spec.keyInterval = fps;
        QCOMPARE(makeTestFilm(film(fps), spec), QString());
    }
    spec.fps = 25;
    spec.keyInterval = 25;
    spec.sound = false;
    QCOMPARE(makeTestFilm(film(25, false), spec), QString());
    QCOMPARE(makeTestSound(m_dir.filePath(QStringLiteral("media/tone.mp3")), 3), QString());

    // A collection whose film is shorter than its record says: 6 s on disk, 8 s in the record.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("dbs/video"))));
    QVERIFY(QFile::copy(film(25), m_dir.filePath(QStringLiteral("dbs/video/F1.mp4"))));
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Природа");
    c.films = {
        {QStringLiteral("F1"), QStringLiteral("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:08"), {}, {}}};
    c.videos = {{QStringLiteral("V1"),
                 QStringLiteral("F1"),
                 QStringLiteral("Белка"),
                 QStringLiteral("0:00:04.000"),
                 QStringLiteral("0:00:08.000"),
                 QStringLiteral("0:00:04"),
                 {},
                 {}}};
    QCOMPARE(writeCollection(m_dir.filePath(QStringLiteral("dbs/one.db")), c), QString());

    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ignore; });
    m_app = new LoventaApp(nullptr, m_dir.path());
    QCOMPARE(m_app->start({}), std::nullopt);
    QVERIFY(waitUntilLoaded(ui()->collections()));
    m_app->mainWindow()->resize(1600, 1200);
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
    m_painted = new PaintedFrames(player()->pages()->videoView, player()->pages()->videoGraphicsView(), this);
}

void TestCuts::cleanupTestCase()
{
    delete m_app;
    MessageSeam::setAnswerer({});
}

void TestCuts::init()
{
    QApplication::setActiveWindow(m_app->mainWindow());
}

void TestCuts::cleanup()
{
    stopLesson();
}

void TestCuts::stopLesson()
{
    arm()->setEnabled(true);
    if (child<QAbstractButton>("tbPlayScns")->isChecked())
        child<QAbstractButton>("tbPlayScns")->click();
    ui()->viewTitle(QModelIndex());
    ui()->clearScns();
    transport()->unload();
}

QString TestCuts::film(int fps, bool sound) const
{
    return m_dir.filePath(
        QStringLiteral("media/film-%1%2.mp4").arg(fps).arg(sound ? QString() : QStringLiteral("-silent")));
}

std::unique_ptr<QStandardItem> TestCuts::make(const Slot &slot) const
{
    if (slot.file.isEmpty())
        return SlotBuilder::titleSlot(QStringLiteral("Перемена"), QStringLiteral("t1"));
    if (slot.file == QLatin1String("V1")) {
        // The collection's fragment, carried the way a drag from the library carries it.
        QStandardItemModel *videos = ui()->model(Section::Video);
        const QModelIndexList found =
            videos->match(videos->index(0, 0), Role::UIN, slot.file, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return nullptr;
        const std::unique_ptr<QMimeData> data(videos->mimeData({found.first()}));
        std::vector<std::unique_ptr<QStandardItem>> records = ScnsModelClass::records(data.get());
        return records.empty() ? nullptr : std::move(records.front());
    }
    auto item = SlotBuilder::fileSlot(slot.file, slot.sound ? Kind::AudioFragment : Kind::VideoFragment);
    // Known, so that the length read on insertion does not reset the times.
    SlotBuilder::setDuration(item.get(), QStringLiteral("0:00:%1").arg(filmSeconds, 2, 10, QLatin1Char('0')));
    item->setData(timeText(slot.inMs), Role::TimeIn);
    item->setData(timeText(slot.outMs), Role::TimeOut);
    return item;
}

void TestCuts::lesson(const QList<Slot> &slots_)
{
    ui()->clearScns();
    std::vector<std::unique_ptr<QStandardItem>> items;
    for (const Slot &slot : slots_)
        items.push_back(make(slot));
    ScnsEditor *editor = ui()->scenario()->editor();
    auto operation = editor->begin();
    QVERIFY(operation);
    editor->insertSlots(0, std::move(items), QStringLiteral("lesson"));
}

void TestCuts::presentFirst()
{
    const QModelIndex slot = model()->index(0, 0);
    ui()->scenario()->view()->setCurrentIndex(slot);
    ui()->scenario()->present(slot, ui()->scenario()->view());
}

TestCuts::Run TestCuts::play(const QList<Slot> &plan, int fragments, bool arming)
{
    Run run;
    lesson(plan);
    arm()->setEnabled(arming);
    if (!child<QAbstractButton>("tbPlayScns")->isChecked())
        child<QAbstractButton>("tbPlayScns")->click();
    QList<QMetaObject::Connection> connections{
        connect(player(), &PlayerController::presented, this, [&] { run.presentedAt << m_painted->now(); }),
        connect(transport(), &Transport::fragmentEnded, this, [&] { run.endedAt << m_painted->now(); }),
        connect(arm(), &SlotArm::changed, this,
                [&] {
                    if (arm()->state() == SlotArm::State::Ready && run.endedAt.isEmpty())
                        run.armedBeforeEnd = true;
                }),
        connect(transport(), &Transport::playerChanged, this, [&] { run.swapped = true; }),
        connect(player()->pages()->videoView, &VideoFrameItem::framePainted, this, [&] {
            if (!run.swapped || run.offStageAt >= 0)
                return;
            for (MediaDeck *deck : arm()->findChildren<MediaDeck *>()) {
                if (deck != transport()->deck() && deck->hasMedium())
                    run.offStageAt = deck->player()->position();
            }
        })};
    const auto disconnectAll = qScopeGuard([&] {
        for (const QMetaObject::Connection &connection : qAsConst(connections))
            disconnect(connection);
    });
    m_painted->clear();
    presentFirst();
    // Each film slot ends once; a title stays until someone moves on.
    run.complete = QTest::qWaitFor([&] { return run.endedAt.size() >= fragments; }, 60000) &&
                   QTest::qWaitFor([&] { return run.presentedAt.size() >= plan.size(); }, 10000);
    // A frame painted again (the paused first frame once more as playback starts) is one picture.
    for (const PaintedFrames::Frame &frame : m_painted->frames()) {
        if (run.frames.isEmpty() || run.frames.last().number != frame.number)
            run.frames << frame;
    }
    return run;
}

namespace {

QString listed(const QVector<PaintedFrames::Frame> &frames, qint64 origin)
{
    QStringList parts;
    for (const PaintedFrames::Frame &frame : frames)
        parts << QStringLiteral("%1@%2").arg(frame.number).arg((frame.at - origin) / 1000000.0, 0, 'f', 0);
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TestCuts::framesAroundTheCut_data()
{
    QTest::addColumn<int>("fps");
    // What follows the fragment that ends: "armed" or "unarmed" (another fragment of the film),
    // "title", "none" (the lesson's last slot), "film's end" (the fragment ends with its film,
    // and an armed fragment follows).
    QTest::addColumn<QString>("next");
    for (int fps : {25, 30, 50, 60}) {
        for (const char *next : {"armed", "unarmed", "title", "none", "film's end"})
            QTest::addRow("%s, %d fps", next, fps) << fps << QString::fromLatin1(next);
    }
}

void TestCuts::framesAroundTheCut()
{
    QFETCH(int, fps);
    QFETCH(QString, next);
    const bool atFilmsEnd = next == QLatin1String("film's end");
    const bool toFilm = next == QLatin1String("armed") || next == QLatin1String("unarmed") || atFilmsEnd;
    const bool armed = next == QLatin1String("armed") || atFilmsEnd;
    // The fragment that ends (2 s long) and the one after it (1 s), as frame numbers.
    const int in = atFilmsEnd ? 4 * fps : 2 * fps, out = in + 2 * fps;
    const int nextIn = fps, nextOut = 2 * fps;
    QList<Slot> plan{{film(fps), in * 1000 / fps, out * 1000 / fps}};
    if (toFilm)
        plan << Slot{film(fps), nextIn * 1000 / fps, nextOut * 1000 / fps};
    else if (next == QLatin1String("title"))
        plan << Slot{};
    const double frameMs = 1000.0 / fps;

    // What may never show is checked strictly in every play: a frame before the in point or at or
    // past the out point, frames out of order, anything but the next fragment's in point first
    // after the cut. A frame left out, or one that stayed too long, may be this shared machine's
    // load as much as the program's fault, so they are judged only in a play whose fragment kept
    // time before its end (the floor of the same play: every frame in turn, none held longer than
    // one frame and 20 ms); one such play has to have every frame within the tolerances. A machine
    // too busy for any play to keep time cannot judge them, and says so.
    QString missed;
    bool faulted = false;
    for (int attempt = 1; attempt <= 6; ++attempt) {
        const Run run = play(plan, toFilm ? 2 : 1, armed);
        QVERIFY2(run.complete, "the lesson did not play to its end");
        const qint64 end = run.endedAt.first();
        const QString painted = listed(run.frames, end);
        int firstAfter = run.frames.size();
        for (int i = 0; i < run.frames.size(); ++i) {
            if (run.frames.at(i).at >= end) {
                firstAfter = i;
                break;
            }
        }
        // The fragment: from its in point, in order, none at or past its out point.
        const QVector<PaintedFrames::Frame> before = run.frames.mid(0, firstAfter);
        QVERIFY2(!before.isEmpty() && before.first().number == in,
                 qPrintable(QStringLiteral("first %1: %2").arg(in).arg(painted)));
        for (int i = 1; i < before.size(); ++i)
            QVERIFY2(before.at(i).number > before.at(i - 1).number && before.at(i).number < out,
                     qPrintable(painted));
        missed.clear();
        // The in point's frame waits for playback to start; the frames after it keep time.
        bool keptTime = true;
        for (int i = 2; i < before.size(); ++i) {
            keptTime = keptTime && before.at(i).number == before.at(i - 1).number + 1 &&
                       (before.at(i).at - before.at(i - 1).at) / 1e6 <= frameMs + 20;
        }
        if (before.last().number != out - 1)
            missed += QStringLiteral("the last frame before the end was %1; ").arg(before.last().number);

        // After it: the next fragment from its in point; the lesson's last slot rests at its in
        // point; behind a title the stage's video is not looked at.
        const QVector<PaintedFrames::Frame> after = run.frames.mid(firstAfter);
        qint64 changedAt = end;
        QVector<PaintedFrames::Frame> shown;
        if (toFilm) {
            for (const PaintedFrames::Frame &frame : after) {
                if (frame.at < run.endedAt.at(1))
                    shown << frame;
            }
            QVERIFY2(!shown.isEmpty() && shown.first().number == nextIn,
                     qPrintable(QStringLiteral("first after the cut %1: %2").arg(nextIn).arg(painted)));
            for (int i = 1; i < shown.size(); ++i) {
                QVERIFY2(shown.at(i).number > shown.at(i - 1).number && shown.at(i).number < nextOut,
                         qPrintable(painted));
                if (shown.at(i).number != shown.at(i - 1).number + 1)
                    missed += QStringLiteral("skipped %1 after the cut; ").arg(shown.at(i - 1).number + 1);
            }
            if (shown.last().number != nextOut - 1)
                missed += QStringLiteral("the next fragment ended on %1; ").arg(shown.last().number);
            changedAt = shown.first().at;
        } else if (next == QLatin1String("none")) {
            for (const PaintedFrames::Frame &frame : after)
                QVERIFY2(frame.number == in, qPrintable(QStringLiteral("after the end: %1").arg(painted)));
        } else {
            QVERIFY2(run.presentedAt.size() >= 2, "the title was not presented");
            changedAt = run.presentedAt.at(1);
        }

        // How long: the frame before the out point stays until the out point's frame would have
        // come, and the change comes then (an armed film's first frame within one frame and 40 ms
        // of it; a film that has to open first is later); after the swap each frame stays one
        // frame's time, none longer than one frame and 20 ms.
        const double held = (changedAt - before.last().at) / 1e6;
        if (held < frameMs / 2)
            missed += QStringLiteral("the frame before the out point stayed %1 ms; ").arg(held, 0, 'f', 1);
        if (next != QLatin1String("unarmed") && held > 2 * frameMs + 40)
            missed += QStringLiteral("the change came %1 ms after the last frame; ").arg(held, 0, 'f', 1);
        // The fragment that left the stage is not sought back to its in point: that would decode
        // from its key frame while the next one starts.
        if (armed && run.swapped)
            QVERIFY2(
                run.offStageAt < 0 || run.offStageAt >= (out - 1) * 1000 / fps,
                qPrintable(QStringLiteral("the deck that left the stage went to %1 ms").arg(run.offStageAt)));
        if (armed) {
            if (!run.armedBeforeEnd || !run.swapped)
                missed += QStringLiteral("the next slot was not armed in time; ");
            for (int i = 0; i + 1 < shown.size(); ++i) {
                const double stayed = (shown.at(i + 1).at - shown.at(i).at) / 1e6;
                if (stayed > frameMs + 20)
                    missed += QStringLiteral("frame %1 stayed %2 ms; ")
                                  .arg(shown.at(i).number)
                                  .arg(stayed, 0, 'f', 1);
            }
        }
        if (keptTime && missed.isEmpty())
            break;
        faulted = faulted || (keptTime && !missed.isEmpty());
        qInfo("play %d%s: %s(%s)", attempt, keptTime ? "" : " (the machine was busy before the end)",
              qPrintable(missed), qPrintable(painted));
        stopLesson();
        if (attempt == 6 && !faulted)
            QSKIP("the machine was too busy in every play to judge how long the frames stayed");
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
}

void TestCuts::endOfMediumIsTheOutPoint_data()
{
    // The slot that ends: "film" (25 fps, 6 s, with sound), "silent" (the same without), "tone"
    // (a 3-s sound), "V1" (the collection's fragment 4 s – 8 s of a film that is 6 s long).
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("inMs");
    QTest::addColumn<int>("outMs");
    // What follows: "armed" or "unarmed" (a fragment of the film), or "none" (the lesson's last).
    QTest::addColumn<QString>("next");
    // The number of the last frame the stage shows, -1 for a sound.
    QTest::addColumn<int>("lastFrame");
    QTest::newRow("out = end") << QStringLiteral("film") << 4000 << 6000 << QStringLiteral("armed") << 149;
    QTest::newRow("out = end, no sound track")
        << QStringLiteral("silent") << 4000 << 6000 << QStringLiteral("armed") << 149;
    QTest::newRow("out = end, unarmed")
        << QStringLiteral("film") << 4000 << 6000 << QStringLiteral("unarmed") << 149;
    QTest::newRow("out past the end")
        << QStringLiteral("film") << 4000 << 7500 << QStringLiteral("armed") << 149;
    QTest::newRow("out = end - 1 frame")
        << QStringLiteral("film") << 4000 << 5960 << QStringLiteral("armed") << 148;
    QTest::newRow("a file shorter than its record says")
        << QStringLiteral("V1") << 4000 << 8000 << QStringLiteral("armed") << 149;
    QTest::newRow("a sound whose out point is its end")
        << QStringLiteral("tone") << 1500 << 3000 << QStringLiteral("armed") << -1;
    QTest::newRow("the lesson's last slot, out = end")
        << QStringLiteral("film") << 4000 << 6000 << QStringLiteral("none") << 149;
    QTest::newRow("the lesson's last slot, a sound")
        << QStringLiteral("tone") << 1500 << 3000 << QStringLiteral("none") << -1;
}

void TestCuts::endOfMediumIsTheOutPoint()
{
    QFETCH(QString, file);
    QFETCH(int, inMs);
    QFETCH(int, outMs);
    QFETCH(QString, next);
    QFETCH(int, lastFrame);
    Slot finishing{file == QLatin1String("V1")       ? file
                   : file == QLatin1String("tone")   ? m_dir.filePath(QStringLiteral("media/tone.mp3"))
                   : file == QLatin1String("silent") ? film(25, false)
                                                     : film(25),
                   inMs, outMs, file == QLatin1String("tone")};
    QList<Slot> plan{finishing};
    if (next != QLatin1String("none"))
        plan << Slot{film(25), 1000, 2000};
    lesson(plan);
    arm()->setEnabled(next != QLatin1String("unarmed"));
    child<QAbstractButton>("tbPlayScns")->click();
    QList<int> presented;
    QMetaObject::Connection presenting = connect(player(), &PlayerController::presented, this, [&] {
        presented << ui()->scenario()->view()->currentIndex().row();
    });
    QList<qint64> endedAt;
    QMetaObject::Connection ending =
        connect(transport(), &Transport::fragmentEnded, this, [&] { endedAt << m_painted->now(); });
    const auto disconnectAll = qScopeGuard([&] {
        disconnect(presenting);
        disconnect(ending);
    });
    // The last frame painted before an end.
    auto lastBefore = [&](qint64 at) {
        const QVector<PaintedFrames::Frame> before = m_painted->between(0, at);
        return before.isEmpty() ? -1 : before.last().number;
    };
    QSignalSpy ended(transport(), &Transport::fragmentEnded);
    m_painted->clear();
    presentFirst();

    // The medium ends where its out point would have been; the lesson goes on, or rests there.
    QVERIFY(ended.wait(30000));
    if (lastFrame >= 0)
        QCOMPARE(lastBefore(endedAt.first()), lastFrame);
    if (next == QLatin1String("none")) {
        // It rests at its in point; played again, it ends again, once.
        QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PausedState);
        QTRY_COMPARE(transport()->player()->position(), qint64(inMs));
        QCOMPARE(transport()->play(), QStringLiteral("Play"));
        QVERIFY(ended.wait(30000));
        QCOMPARE(presented, QList<int>{0});
        if (lastFrame >= 0)
            QCOMPARE(lastBefore(endedAt.at(1)), lastFrame);
    } else {
        // Once: the next slot plays to its own out point without another step.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 30000);
        QCOMPARE(presented, (QList<int>{0, 1}));
        QCOMPARE(ui()->scenario()->view()->currentIndex().row(), 1);
        QCOMPARE(lastBefore(endedAt.at(1)), 49);
    }
    QCOMPARE(ended.size(), 2);
}

LOVENTA_TEST_MAIN(TestCuts)
#include "tst_cuts.moc"
