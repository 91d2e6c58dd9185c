// Where one slot of a lesson gives way to the next, through the real window, with films whose
// every frame shows its own number: the end of a medium taken as its out point.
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
