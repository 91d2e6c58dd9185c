// The next slot armed in the real window, with films whose every frame shows its own number: what
// the class sees the moment the lesson goes on, what the teacher sees coming, and how the arm
// follows the lesson.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMimeData>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "library/sections.h"
#include "mediafixture.h"
#include "player/imagezoomview.h"
#include "player/mediadeck.h"
#include "player/playercontroller.h"
#include "player/playernotice.h"
#include "player/playerpages.h"
#include "player/slotarm.h"
#include "player/stagecurtain.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "player/videoframesurface.h"
#include "scenario/list/nextslotpreview.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "shell/armchooser.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "shell/remotecommands.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

namespace {

// The films run at 25 fps: the frame shown from an in point of n × 40 ms is frame n.
constexpr qint64 frameMs = 40;

// Maps the frame read-only and wraps its bytes in a QImage that does not copy them, so the number
// is read before unmap; returns -1 when the frame is invalid or cannot be mapped.
int frameOf(QVideoFrame frame)
{
    if (!frame.isValid() || !frame.map(QAbstractVideoBuffer::ReadOnly))
        return -1;
    const QImage image(frame.bits(), frame.width(), frame.height(), frame.bytesPerLine(),
                       QVideoFrame::imageFormatFromPixelFormat(frame.pixelFormat()));
    const int number = frameNumberIn(image, image.rect());
    frame.unmap();
    return number;
}

} // namespace

// Drives the whole application window: each test builds a lesson with lesson(), presents its first
// slot, waits for the arm to hold the next one, then goes on and checks the stage, the preview and
// m_painted.
class TestArming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void nextShowsTheFirstFrameAtOnce_data();
    void nextShowsTheFirstFrameAtOnce();
    void blackStageHoldsTheArmedFrame();
    void armFollowsTheLesson_data();
    void armFollowsTheLesson();
    void failedArmIsPresentedAsBefore();
    void stillsAndSoundsAreArmed_data();
    void stillsAndSoundsAreArmed();
    void librarySelectionIsArmed_data();
    void librarySelectionIsArmed();
    void releasedWhenTheLessonStops();

private:
    // Slots built by make(): FilmA, FilmB, Clip, Tone, Picture, Title and Letter are plain files
    // or a title, while Forest, Hedgehog, Beaver, Noise and Birch are records taken from the
    // collection.
    enum Slot { FilmA, FilmB, Clip, Tone, Picture, Title, Forest, Hedgehog, Beaver, Noise, Birch, Letter };
    std::unique_ptr<QStandardItem> make(Slot slot) const;
    std::unique_ptr<QStandardItem> record(int section, const QString &uin) const;
    void lesson(const QList<Slot> &slots_);
    void presentSlot(int row);
    // Waits until the slot at row is armed and ready.
    bool armed(int row);
    // The number of the frame on the stage's video view now, -1 when none.
    int frameOnStage() const;
    // The number on the next-slot preview's picture, -1 when it shows none.
    int frameInPreview() const;
    void press(QWidget *widget, int key);
    void goOn(const QString &how);
    QModelIndex libraryItem(int section, const QString &uin) const;

    // Looks a widget up by object name anywhere under the main window.
    template <typename T> T *child(const char *name) const
    {
        return m_app->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }
    MainUi *ui() const { return m_app->ui(); }
    PlayerController *player() const { return m_app->ui()->player(); }
    Transport *transport() const { return player()->transport(); }
    SlotArm *arm() const { return player()->slotArm(); }
    NextSlotPreview *preview() const { return ui()->scenario()->nextPreview(); }

    // Holds the linked data files, the generated media and the collection database for the whole
    // run.
    QTemporaryDir m_dir;
    LoventaApp *m_app = nullptr;
    // The numbers of the frames the stage painted, in order.
    QList<int> m_painted;
};

// Builds the data once for every test: four numbered 8 s films at 320x180, two inside the
// collection and two as plain files, plus a tone, a picture and a broken film. It then starts the
// application on that directory.
void TestArming::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    // Clears the stored settings so no earlier run changes how the window starts.
    QSettings().clear();
    QVERIFY(linkDataFiles(m_dir.path()));
    FilmSpec spec;
    spec.numbered = true;
    spec.size = QSize(320, 180);
    spec.seconds = 8;
    for (const char *name : {"dbs/video/F1.mp4", "dbs/video/F2.mp4", "media/a.mp4", "media/b.mp4"}) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QCOMPARE(makeTestFilm(path, spec), QString());
    }
    // Three seconds of tone at the default 96 kbit/s; the sound slots use 0.5 s to 1.5 s of it.
    QCOMPARE(makeTestSound(m_dir.filePath(QStringLiteral("media/tone.mp3")), 3), QString());
    QVERIFY(writeFixtureFile(m_dir.filePath(QStringLiteral("media/birch.png")), picture(64, 48)));
    // letter.mp4 holds text, not video, so opening it fails; failedArmIsPresentedAsBefore relies
    // on that.
    QVERIFY(writeFixtureFile(m_dir.filePath(QStringLiteral("media/letter.mp4")), "Не фильм"));
    // The tone's bytes become the collection sound A1 below.
    QFile tone(m_dir.filePath(QStringLiteral("media/tone.mp3")));
    QVERIFY(tone.open(QIODevice::ReadOnly));

    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Природа");
    c.films = {
        {QStringLiteral("F1"), QStringLiteral("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:08"), {}, {}},
        {QStringLiteral("F2"), QStringLiteral("Река"), {}, {}, {}, {}, QStringLiteral("0:00:08"), {}, {}}};
    // Builds one collection fragment of a film from its in and out points, each one second long.
    auto fragment = [](const char *uin, const char *film, const char *name, const char *in, const char *out) {
        return VideoRow{QString::fromLatin1(uin),
                        QString::fromLatin1(film),
                        QString::fromUtf8(name),
                        QString::fromLatin1(in),
                        QString::fromLatin1(out),
                        QStringLiteral("0:00:01"),
                        {},
                        {}};
    };
    // In frames of 40 ms: Белка starts at 25, Ёж at 100, and Бобр at 2520 / 40 = 63.
    c.videos = {fragment("V1", "F1", "Белка", "0:00:01.000", "0:00:02.000"),
                fragment("V2", "F1", "Ёж", "0:00:04.000", "0:00:05.000"),
                fragment("V3", "F2", "Бобр", "0:00:02.520", "0:00:03.520")};
    c.audios = {{QStringLiteral("A1"),
                 QStringLiteral("Шум леса"),
                 QStringLiteral("0:00:00.500"),
                 QStringLiteral("0:00:01.500"),
                 QStringLiteral("0:00:01"),
                 picture(64, 48, "PNG", Qt::darkGreen),
                 tone.readAll(),
                 {}}};
    c.images = {{QStringLiteral("I1"), QStringLiteral("Берёза"), picture(64, 48, "PNG", Qt::darkRed)}};
    c.texts = {{QStringLiteral("T1"), QStringLiteral("Глава первая"), {}, {}}};
    QCOMPARE(writeCollection(m_dir.filePath(QStringLiteral("dbs/one.db")), c), QString());
    // Answers every message box with Ignore so that no dialog blocks the test.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ignore; });
    m_app = new LoventaApp(nullptr, m_dir.path());
    // start() returns no value when the application started.
    QCOMPARE(m_app->start({}), std::nullopt);
    QVERIFY(waitUntilLoaded(ui()->collections()));
    // A large window keeps the stage and the scenario pane, with its preview, in view.
    m_app->mainWindow()->resize(1600, 1200);
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
    VideoFrameItem *video = player()->pages()->videoView;
    // Each paint of the stage's video item adds the number of the frame it painted to m_painted.
    connect(video, &VideoFrameItem::framePainted, this,
            [this, video] { m_painted << frameOf(video->surface()->frame()); });
}

void TestArming::cleanupTestCase()
{
    delete m_app;
    MessageSeam::setAnswerer({});
}

void TestArming::init()
{
    QApplication::setActiveWindow(m_app->mainWindow());
    // m_painted is cleared before each test, so it only holds this test's paints.
    m_painted.clear();
}

// Puts the window back as a fresh lesson expects it: stage not black, arm enabled, autoplay off,
// no title, empty scenario, nothing loaded.
void TestArming::cleanup()
{
    player()->setBlack(false);
    arm()->setEnabled(true);
    // tbPlayScns is a toggle; clicking it only when checked switches the lesson's autoplay off.
    if (child<QAbstractButton>("tbPlayScns")->isChecked())
        child<QAbstractButton>("tbPlayScns")->click();
    ui()->viewTitle(QModelIndex());
    ui()->clearScns();
    transport()->unload();
    // A row chooses its library item afresh.
    ui()->library()->view(Section::Video)->setCurrentIndex(QModelIndex());
}

// Finds the first item in the section's model whose UIN role equals uin exactly; gives an invalid
// index when there is none.
QModelIndex TestArming::libraryItem(int section, const QString &uin) const
{
    QStandardItemModel *model = ui()->model(section);
    const QModelIndexList found = model->match(model->index(0, 0), Role::UIN, uin, 1, Qt::MatchExactly);
    return found.value(0);
}

// Turns a library item into a scenario slot in the same way a drag does, through its mime data;
// returns null when no record can be read.
std::unique_ptr<QStandardItem> TestArming::record(int section, const QString &uin) const
{
    const std::unique_ptr<QMimeData> data(ui()->model(section)->mimeData({libraryItem(section, uin)}));
    std::vector<std::unique_ptr<QStandardItem>> records = ScnsModelClass::records(data.get());
    return records.empty() ? nullptr : std::move(records.front());
}

// Sets up plain-file slots with explicit in and out points and a length, so each starts at a known
// frame: FilmA at 1000 / 40 = 25, FilmB at 50, Clip at 125.
std::unique_ptr<QStandardItem> TestArming::make(Slot slot) const
{
    auto file = [this](const char *name, int kind, const char *in, const char *out,
                       const char *length = "0:00:08") {
        auto item = SlotBuilder::fileSlot(m_dir.filePath(QString::fromLatin1(name)), kind);
        // Known, so that the length read on insertion does not reset the times.
        SlotBuilder::setDuration(item.get(), QString::fromLatin1(length));
        item->setData(QString::fromLatin1(in), Role::TimeIn);
        item->setData(QString::fromLatin1(out), Role::TimeOut);
        return item;
    };
    switch (slot) {
    case FilmA:
        return file("media/a.mp4", Kind::VideoFragment, "0:00:01.000", "0:00:02.000");
    case FilmB:
        return file("media/b.mp4", Kind::VideoFragment, "0:00:02.000", "0:00:03.000");
    case Clip:
        return file("media/b.mp4", Kind::VideoFragment, "0:00:05.000", "0:00:06.000");
    case Tone:
        return file("media/tone.mp3", Kind::AudioFragment, "0:00:00.500", "0:00:01.500", "0:00:03");
    case Letter:
        return file("media/letter.mp4", Kind::VideoFragment, "0:00:00.000", "0:00:01.000", "0:00:01");
    case Picture:
        return SlotBuilder::fileSlot(m_dir.filePath(QStringLiteral("media/birch.png")), Kind::Image);
    case Title:
        return SlotBuilder::titleSlot(QStringLiteral("Глава"), QStringLiteral("t1"));
    case Forest:
        return record(Section::Video, QStringLiteral("V1"));
    case Hedgehog:
        return record(Section::Video, QStringLiteral("V2"));
    case Beaver:
        return record(Section::Video, QStringLiteral("V3"));
    case Noise:
        return record(Section::Audio, QStringLiteral("A1"));
    case Birch:
        return record(Section::Images, QStringLiteral("I1"));
    }
    return nullptr;
}

// Replaces the scenario with the given slots in order, inserted at row 0 inside one editor
// operation.
void TestArming::lesson(const QList<Slot> &slots_)
{
    ui()->clearScns();
    std::vector<std::unique_ptr<QStandardItem>> items;
    for (Slot slot : slots_)
        items.push_back(make(slot));
    ScnsEditor *editor = ui()->scenario()->editor();
    auto operation = editor->begin();
    // begin() must give an operation, or the insert is not made.
    QVERIFY(operation);
    editor->insertSlots(0, std::move(items), QStringLiteral("lesson"));
}

// Makes the row current and presents it in the way the scenario view does.
void TestArming::presentSlot(int row)
{
    const QModelIndex slot = ui()->scenario()->model()->index(row, 0);
    ui()->scenario()->view()->setCurrentIndex(slot);
    ui()->scenario()->present(slot, ui()->scenario()->view());
}

// Polls for up to 15000 ms.
bool TestArming::armed(int row)
{
    return QTest::qWaitFor(
        [&] {
            return arm()->state() == SlotArm::State::Ready &&
                   arm()->index() == ui()->scenario()->model()->index(row, 0);
        },
        15000);
}

// Grabs the viewport's real pixels within the video item's rectangle on screen, so it reads what
// was painted, not what was decoded.
int TestArming::frameOnStage() const
{
    QGraphicsView *view = player()->pages()->videoGraphicsView();
    const QRect picture =
        view->mapFromScene(player()->pages()->videoView->sceneBoundingRect()).boundingRect();
    return frameNumberIn(view->viewport()->grab().toImage(), picture);
}

int TestArming::frameInPreview() const
{
    const QImage picture = preview()->picture();
    return frameNumberIn(picture, picture.rect());
}

// The window is made active and the widget focused first, so the key reaches that widget as a
// typed key would.
void TestArming::press(QWidget *widget, int key)
{
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, Qt::Key(key));
}

// Goes on to the next slot as a teacher would: the Next button, its twin, the remote "next"
// command, or Page Down in the library list. Any other how, such as "out", does nothing, and the
// test waits for the out point instead.
void TestArming::goOn(const QString &how)
{
    if (how == QLatin1String("button"))
        child<QAbstractButton>("nextScnButton")->click();
    else if (how == QLatin1String("twin"))
        child<QAbstractButton>("nextScnButton_2")->click();
    else if (how == QLatin1String("remote"))
        QCOMPARE(execRemoteCommand(*ui(), QStringLiteral("next")).text.isEmpty(), false);
    else if (how == QLatin1String("key"))
        press(ui()->library()->view(Section::Video), Qt::Key_PageDown);
}

// first and last are the in and out points in 40 ms frames: Ёж from 4.000 s to 5.000 s gives 100
// and 5000 / 40 - 1 = 124.
void TestArming::nextShowsTheFirstFrameAtOnce_data()
{
    QTest::addColumn<QList<int>>("slots_");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("arming");
    // The frame the second slot starts with, by its in point.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("same film, button")
        << QList<int>{Forest, Hedgehog} << QStringLiteral("button") << true << 100 << 124;
    // Бобр's in point of 2.520 s is frame 63, and 3.520 s ends it at 87.
    QTest::newRow("another film, twin button")
        << QList<int>{Forest, Beaver} << QStringLiteral("twin") << true << 63 << 87;
    QTest::newRow("film after a sound file, remote")
        << QList<int>{Tone, FilmB} << QStringLiteral("remote") << true << 50 << 74;
    QTest::newRow("collection fragment after a file, presenter key")
        << QList<int>{FilmA, Hedgehog} << QStringLiteral("key") << true << 100 << 124;
    QTest::newRow("film after a collection sound, button")
        << QList<int>{Noise, FilmB} << QStringLiteral("button") << true << 50 << 74;
    QTest::newRow("film after a title, button")
        << QList<int>{Title, Beaver} << QStringLiteral("button") << true << 63 << 87;
    QTest::newRow("same film, out point")
        << QList<int>{Forest, Hedgehog} << QStringLiteral("out") << true << 100 << 124;
    // Clip runs from 5 s to 6 s of b.mp4, that is frames 125 to 149.
    QTest::newRow("another file, out point")
        << QList<int>{FilmA, Clip} << QStringLiteral("out") << true << 125 << 149;
    QTest::newRow("after a collection sound, out point")
        << QList<int>{Noise, Beaver} << QStringLiteral("out") << true << 63 << 87;
    // Today's cut: the next film opens after Next, the stage black meanwhile.
    QTest::newRow("unarmed, button") << QList<int>{Forest, Hedgehog} << QStringLiteral("button") << false
                                     << 100 << 124;
    QTest::newRow("unarmed, out point")
        << QList<int>{FilmA, Clip} << QStringLiteral("out") << false << 125 << 149;
}

// Checks three things: what the stage shows at the very moment of the cut, that the outgoing
// medium is silent, and that the new slot then plays only its own frames.
void TestArming::nextShowsTheFirstFrameAtOnce()
{
    QFETCH(QList<int>, slots_);
    QFETCH(QString, how);
    QFETCH(bool, arming);
    QFETCH(int, first);
    QFETCH(int, last);
    QList<Slot> plan;
    // The data rows carry the enum as int, so it is cast back here.
    for (int slot : slots_)
        plan << Slot(slot);
    lesson(plan);
    arm()->setEnabled(arming);
    // With "out", the lesson plays by itself and goes on when the first slot reaches its out
    // point.
    const bool atOut = how == QLatin1String("out");
    if (atOut)
        child<QAbstractButton>("tbPlayScns")->click();
    // The name is read before presenting, for the preview's "Далее: " text.
    const QString name = ui()->scenario()->model()->index(1, 0).data().toString().trimmed();

    presentSlot(0);
    if (arming) {
        QVERIFY(armed(1));
        // The teacher sees what comes: its name and its first frame, in the scenario pane.
        QTRY_COMPARE(preview()->text(), QStringLiteral("Далее: ") + name);
        QVERIFY(preview()->isVisible());
        QCOMPARE(frameInPreview(), first);
        QVERIFY(m_app->mainWindow()
                    ->findChild<QDockWidget *>(QStringLiteral("scenseDockWidget"))
                    ->isAncestorOf(preview()));
    } else {
        // Unarmed, the arm must stay empty for three lesson settle periods.
        QVERIFY(!QTest::qWaitFor([this] { return arm()->state() != SlotArm::State::Empty; },
                                 ArmChooser::lessonSettleMs * 3));
        QVERIFY(preview()->isHidden());
    }
    // The first slot's frames, while the second armed: none of the second's.
    const QList<int> before = m_painted;
    // Any frame painted so far from the second slot's range would mean the armed slot leaked onto
    // the stage.
    for (int frame : before)
        QVERIFY2(frame < first || frame > last, qPrintable(QString::number(frame)));

    // What the stage shows the moment the lesson goes on, before any event could decode a frame.
    int atCut = -2;
    // How many paints came before the cut, so that only later ones are judged.
    int paintedBefore = 0;
    // The lambda runs during the presented signal, before any event could decode a new frame, so
    // it sees the stage exactly at the cut.
    QMetaObject::Connection cut = connect(player(), &PlayerController::presented, this, [&] {
        paintedBefore = int(m_painted.size());
        atCut = frameOnStage();
    });
    if (atOut) {
        QTRY_VERIFY_WITH_TIMEOUT(atCut != -2, 15000);
    } else {
        goOn(how);
        // Going on by hand presents at once, so the lambda has already run when goOn returns.
        QVERIFY(atCut != -2);
    }
    disconnect(cut);
    QCOMPARE(ui()->scenario()->view()->currentIndex().row(), 1);
    // Armed, the stage already shows the first frame; unarmed, it shows no frame yet, which gives
    // -1.
    QCOMPARE(atCut, arming ? first : -1);
    // The fragment that left the stage is silent: only the stage's medium plays.
    for (MediaDeck *deck : arm()->findChildren<MediaDeck *>())
        QVERIFY(deck->player()->state() != QMediaPlayer::PlayingState);

    // Then it plays from there, within its fragment.
    QTRY_VERIFY_WITH_TIMEOUT(m_painted.size() > paintedBefore + 5, 15000);
    // After the cut, a frame from before the first may still come, so the range is checked from
    // the first appearance of first onward.
    const QList<int> after = m_painted.mid(paintedBefore);
    qDebug() << "painted" << before << after;
    QVERIFY(after.contains(first));
    for (int frame : after.mid(after.indexOf(first)))
        QVERIFY2(frame >= first && frame <= last, qPrintable(QString::number(frame)));
}

// Going on behind a black stage swaps in the armed player once and holds it paused at frame 100,
// Ёж's in point of 4 s, until the black is lifted.
void TestArming::blackStageHoldsTheArmedFrame()
{
    lesson({FilmA, Hedgehog});
    presentSlot(0);
    QVERIFY(armed(1));
    QWidget *list = ui()->library()->view(Section::Video);
    press(list, Qt::Key_B);
    QVERIFY(player()->isBlack());
    // playerChanged counts the swaps of the transport's player; one means the armed player took
    // the stage.
    QSignalSpy swapped(transport(), &Transport::playerChanged);
    press(list, Qt::Key_PageDown);
    QCOMPARE(swapped.count(), 1);
    // Behind the black, the next slot waits paused at its first frame.
    QCOMPARE(transport()->player()->state(), QMediaPlayer::PausedState);
    QCOMPARE(frameOnStage(), 100);
    // Still paused after 500 ms: the black holds it.
    QVERIFY(!QTest::qWaitFor([this] { return transport()->player()->state() != QMediaPlayer::PausedState; },
                             500));
    QCOMPARE(frameOnStage(), 100);
    // The curtain, not the frame, is what the class sees at the centre.
    const QImage curtain = player()->pages()->stack()->grab().toImage();
    QCOMPARE(QColor(curtain.pixel(curtain.rect().center())), QColor(Qt::black));

    // Let go: it plays from its first frame.
    m_painted.clear();
    press(list, Qt::Key_Period);
    QVERIFY(!player()->isBlack());
    QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PlayingState);
    QTRY_VERIFY_WITH_TIMEOUT(m_painted.size() > 3, 10000);
    // It starts from 100; up to 104 allows for paints before the check.
    QVERIFY(m_painted.first() >= 100 && m_painted.first() < 105);
}

void TestArming::armFollowsTheLesson_data()
{
    // Each row names a change made to the lesson while a.mp4 is on the stage and b.mp4 is armed.
    QTest::addColumn<QString>("change");
    // The slot armed afterwards (-1: none) and the frame it starts with (-1: no picture).
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("first");
    // The lesson: a.mp4, b.mp4 from 2 s, a title, Ёж of the collection from 4 s; a.mp4 is on.
    QTest::newRow("nothing") << QString() << 1 << 50;
    // New in point 3.000 s gives 3000 / 40 = 75.
    QTest::newRow("the next slot's times edited") << QStringLiteral("edit") << 1 << 75;
    QTest::newRow("the next slot hidden") << QStringLiteral("hide") << 2 << -1;
    // Hiding rows 1 and 2 leaves Ёж at 4 s, frame 100, next.
    QTest::newRow("the next two slots hidden") << QStringLiteral("hide two") << 3 << 100;
    // Moving row 1 to the end makes the title row 1, which has no picture.
    QTest::newRow("the next slot moved to the end") << QStringLiteral("move") << 1 << -1;
    // Playing by itself, the missing slot is passed over for the title; by hand it stays armed
    // with its frame 50.
    QTest::newRow("the next slot's file missing, playing by itself")
        << QStringLiteral("missing, playing by itself") << 2 << -1;
    QTest::newRow("the next slot's file missing, by hand") << QStringLiteral("missing, by hand") << 1 << 50;
    // With row 2 current, row 3, Ёж at frame 100, is next.
    QTest::newRow("another slot made current") << QStringLiteral("current") << 3 << 100;
    QTest::newRow("the last slot on the stage") << QStringLiteral("last") << -1 << -1;
    QTest::newRow("the slot on the stage deleted") << QStringLiteral("delete") << -1 << -1;
    QTest::newRow("the scenario cleared") << QStringLiteral("clear") << -1 << -1;
    QTest::newRow("a new scenario") << QStringLiteral("new") << -1 << -1;
    QTest::newRow("a library item on the stage") << QStringLiteral("library") << -1 << -1;
}

// Makes one change after the arm holds row 1, then checks which row is armed and what the preview
// shows, or that the arm and the preview were let go.
void TestArming::armFollowsTheLesson()
{
    QFETCH(QString, change);
    QFETCH(int, row);
    QFETCH(int, first);
    lesson({FilmA, FilmB, Title, Hedgehog});
    ScnsPane *pane = ui()->scenario();
    ScnsModelClass *model = ui()->scenario()->model();
    presentSlot(0);
    QVERIFY(armed(1));

    if (change == QLatin1String("edit")) {
        model->setData(model->index(1, 0), QStringLiteral("0:00:03.000"), Role::TimeIn);
        model->setData(model->index(1, 0), QStringLiteral("0:00:04.000"), Role::TimeOut);
    } else if (change.startsWith(QLatin1String("hide"))) {
        ui()->scenario()->view()->selectionModel()->clearSelection();
        // One row for "hide", rows 1 and 2 for "hide two".
        for (int hidden = 1; hidden <= (change == QLatin1String("hide two") ? 2 : 1); ++hidden)
            ui()->scenario()->view()->selectionModel()->select(model->index(hidden, 0),
                                                               QItemSelectionModel::Select);
        pane->hideSelected();
    } else if (change == QLatin1String("move")) {
        // Moves row 1 after the last of the four rows.
        pane->moveSlots({1}, 4);
    } else if (change.startsWith(QLatin1String("missing"))) {
        // Marks the slot's file as unavailable through its role.
        model->setData(model->index(1, 0), 1, Role::available);
        if (change.endsWith(QLatin1String("by itself")))
            child<QAbstractButton>("tbPlayScns")->click();
    } else if (change == QLatin1String("current")) {
        ui()->scenario()->view()->setCurrentIndex(model->index(2, 0));
    } else if (change == QLatin1String("last")) {
        presentSlot(3);
    } else if (change == QLatin1String("delete")) {
        ui()->scenario()->view()->selectionModel()->select(model->index(0, 0),
                                                           QItemSelectionModel::ClearAndSelect);
        pane->deleteSelected();
    } else if (change == QLatin1String("clear")) {
        ui()->clearScns();
    } else if (change == QLatin1String("new")) {
        // The lesson's changes are let go.
        MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Discard; });
        ui()->newScns();
        MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ignore; });
    } else if (change == QLatin1String("library")) {
        ui()->playItem(libraryItem(Section::Video, QStringLiteral("V3")),
                       ui()->library()->view(Section::Video));
    }

    // -1 means nothing stays armed and the preview is hidden.
    if (row < 0) {
        QTRY_COMPARE(arm()->state(), SlotArm::State::Empty);
        QTRY_VERIFY(preview()->isHidden());
        return;
    }
    // The arm must settle on the expected row, which may differ from the row armed before the
    // change.
    QTRY_VERIFY_WITH_TIMEOUT(
        arm()->state() == SlotArm::State::Ready && arm()->index() == model->index(row, 0), 15000);
    const QString name = model->index(row, 0).data().toString().trimmed();
    QTRY_COMPARE(preview()->text(), QStringLiteral("Далее: ") + name);
    QTRY_COMPARE(frameInPreview(), first);
}

// Arming a slot whose file does not open fails quietly, and going on then presents it as an
// unarmed slot would, with one failure shown on the stage.
void TestArming::failedArmIsPresentedAsBefore()
{
    const QString letter = m_dir.filePath(QStringLiteral("media/letter.mp4"));
    // The arm hears the back-end's complaint too, and tells nobody; the stage tells it once.
    const WarningGate::Allowance backEnd(backEndComplaint());
    // Accepts the failure to open letter.mp4 either as a media error or as a timeout, naming the
    // file.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^media error \\d+: .+ \\(%1\\)$|^%1 did not open within \\d+ s$")
                               .arg(QRegularExpression::escape(letter))));
    lesson({FilmA, Letter});
    QSignalSpy failed(transport(), &Transport::failed);
    presentSlot(0);
    QTRY_VERIFY_WITH_TIMEOUT(arm()->state() == SlotArm::State::Failed, 15000);
    // The class sees the playing film, no word of the failure to come; the teacher sees what comes.
    QCOMPARE(failed.count(), 0);
    QVERIFY(player()->pages()->notice->isHidden());
    QCOMPARE(preview()->text(), QStringLiteral("Далее: letter"));
    // A failed arm does not hold the slot, so going on does not swap its player in.
    QVERIFY(!arm()->holds(ui()->scenario()->model()->index(1, 0)));

    QSignalSpy swapped(transport(), &Transport::playerChanged);
    child<QAbstractButton>("nextScnButton")->click();
    // Zero swaps: the slot is opened afresh rather than taken from the arm.
    QCOMPARE(swapped.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!player()->pages()->notice->isHidden(), 15000);
    QCOMPARE(failed.count(), 1);
}

// page is the stage page expected after going on to each kind of slot.
void TestArming::stillsAndSoundsAreArmed_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("page");
    QTest::newRow("a picture file") << int(Picture) << int(PlayerPages::Picture);
    QTest::newRow("a collection picture") << int(Birch) << int(PlayerPages::Picture);
    QTest::newRow("a sound file") << int(Tone) << int(PlayerPages::Media);
    QTest::newRow("a collection sound with its cover") << int(Noise) << int(PlayerPages::Picture);
    QTest::newRow("a title") << int(Title) << int(PlayerPages::Title);
}

// Pictures, sounds and titles are armed too: only the two sounds hold a medium, and only the
// pictures and the collection sound's cover hold a picture.
void TestArming::stillsAndSoundsAreArmed()
{
    QFETCH(int, slot);
    QFETCH(int, page);
    lesson({FilmA, Slot(slot)});
    presentSlot(0);
    QVERIFY(armed(1));
    const bool medium = arm()->holdsMedium();
    // The cache key identifies the decoded pixmap, so the check after going on proves the stage
    // shows the armed picture itself.
    const qint64 picture = arm()->picture().cacheKey();
    QCOMPARE(medium, slot == Tone || slot == Noise);
    QCOMPARE(arm()->hasPicture(), slot == Picture || slot == Birch || slot == Noise);
    QCOMPARE(preview()->picture().isNull(), !arm()->hasPicture());
    QSignalSpy swapped(transport(), &Transport::playerChanged);

    child<QAbstractButton>("nextScnButton")->click();
    QCOMPARE(player()->pages()->currentPage(), page);
    // Only a medium swaps the transport's player.
    QCOMPARE(swapped.count(), medium ? 1 : 0);
    if (slot == Picture || slot == Birch || slot == Noise) {
        // The picture decoded while the film played is the one shown.
        QCOMPARE(player()->pages()->imgsView->pixmap().cacheKey(), picture);
    }
    if (medium) {
        QCOMPARE(transport()->player()->state(), QMediaPlayer::PlayingState);
        // Past 600 ms, 100 ms beyond the 0.5 s in point, shows the sound really plays.
        QTRY_VERIFY_WITH_TIMEOUT(transport()->player()->position() > 600, 10000);
    } else {
        QVERIFY(!transport()->hasMedium());
    }
}

// lessonGoesOn: the lesson is playing by itself with its next slot armed when the library item is
// chosen.
void TestArming::librarySelectionIsArmed_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("lessonGoesOn");
    QTest::newRow("double-click") << QStringLiteral("double-click") << false;
    QTest::newRow("Enter") << QStringLiteral("Enter") << false;
    QTest::newRow("double-click at once") << QStringLiteral("at once") << false;
    QTest::newRow("chosen again after another item") << QStringLiteral("again") << false;
    QTest::newRow("while the lesson goes on by itself") << QStringLiteral("double-click") << true;
}

// Selecting a library item arms it once the selection settles, so that presenting it shows its
// first frame, 63 for Бобр, at once, unless a lesson playing by itself keeps its own arm.
void TestArming::librarySelectionIsArmed()
{
    QFETCH(QString, how);
    QFETCH(bool, lessonGoesOn);
    QListView *list = ui()->library()->view(Section::Video);
    ui()->library()->stack()->setCurrentIndex(Section::Video);
    if (lessonGoesOn) {
        // A long fragment, the next slot armed: it stays armed.
        lesson({FilmA, FilmB});
        ui()->scenario()->model()->setData(ui()->scenario()->model()->index(0, 0),
                                           QStringLiteral("0:00:07.000"), Role::TimeOut);
        child<QAbstractButton>("tbPlayScns")->click();
        presentSlot(0);
        QVERIFY(armed(1));
    }
    const QModelIndex beaver = libraryItem(Section::Video, QStringLiteral("V3"));
    const QPoint at = list->visualRect(beaver).center();
    // Presenting the item and then a title leaves it current, so the click below does not change
    // the current item.
    if (how == QLatin1String("again")) {
        // Presented, then a title: the item stays current in the list.
        list->setCurrentIndex(beaver);
        ui()->playItem(beaver, list);
        ui()->viewTitle(ui()->model(Section::Titles)->index(0, 0));
        QTRY_COMPARE(arm()->state(), SlotArm::State::Empty);
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(list->currentIndex(), beaver);
    if (how == QLatin1String("at once")) {
        // Presented the usual way, and not armed a second time while it plays.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PlayingState);
        QVERIFY(!QTest::qWaitFor([this] { return arm()->state() != SlotArm::State::Empty; },
                                 ArmChooser::librarySettleMs * 2));
        return;
    }
    if (lessonGoesOn) {
        // The lesson keeps its arm on row 1 instead of the library item.
        QVERIFY(!QTest::qWaitFor([&] { return arm()->holds(beaver); }, ArmChooser::librarySettleMs * 2));
        QCOMPARE(arm()->index(), QPersistentModelIndex(ui()->scenario()->model()->index(1, 0)));
        return;
    }
    // Not at once: the selection stays a moment first.
    QVERIFY(!arm()->holds(beaver));
    QTRY_VERIFY_WITH_TIMEOUT(arm()->state() == SlotArm::State::Ready && arm()->holds(beaver), 15000);
    // A library item is no step of the lesson.
    QVERIFY(preview()->isHidden());

    int atStart = -2;
    QMetaObject::Connection shown =
        connect(player(), &PlayerController::presented, this, [&] { atStart = frameOnStage(); });
    if (how == QLatin1String("Enter"))
        press(list, Qt::Key_Return);
    else
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    disconnect(shown);
    // Бобр's in point of 2.520 s is frame 63.
    QCOMPARE(atStart, 63);
    QCOMPARE(transport()->player()->state(), QMediaPlayer::PlayingState);
}

// The arm keeps one deck loaded while the lesson goes on, and unloads it once a library title
// replaces the lesson on the stage.
void TestArming::releasedWhenTheLessonStops()
{
    lesson({FilmA, FilmB});
    presentSlot(0);
    QVERIFY(armed(1));
    QList<MediaDeck *> decks = arm()->findChildren<MediaDeck *>();
    // One deck for the one armed film.
    QCOMPARE(decks.size(), 1);
    QVERIFY(decks.first()->hasMedium());
    // A title of the library on the stage: the lesson is over, its arm let go.
    ui()->viewTitle(ui()->model(Section::Titles)->index(0, 0));
    QTRY_COMPARE(arm()->state(), SlotArm::State::Empty);
    QTRY_VERIFY(preview()->isHidden());
    // The deck's medium goes within 5 s of the arm emptying.
    QTRY_VERIFY_WITH_TIMEOUT(!decks.first()->hasMedium(), 5000);
}

LOVENTA_TEST_MAIN(TestArming)
#include "tst_arming.moc"
