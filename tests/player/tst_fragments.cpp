/*
 * Drives the transport against one real media player on a shown window, loading generated films, a
 * generated tone and bad files with a fragment, then watching the result through signal spies, a
 * video probe and the stamps the video item reports as it paints. initTestCase builds the window
 * once, with the video item, two of each button, two sliders and three time labels, and binds the
 * buttons to the registry's named actions. Every test shares that transport; init clears the
 * painted stamps and cleanup unloads and unmutes, so each test starts with nothing loaded and
 * sound on. Fragment in and out points are in milliseconds, while frame stamps are in
 * microseconds, hence the factor of 1000 in the checks.
 */
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoProbe>
#include <QtTest>

#include <sys/stat.h>

#include "common/actionregistry.h"
#include "mediafixture.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "player/videoframesurface.h"
#include "testmain.h"

namespace {

// The two texts the play buttons show, as the tests below compare them: playGlyph while paused or
// resting, pauseGlyph while playing.
const QString playGlyph(QChar(0xF40A));
const QString pauseGlyph(QChar(0xF3E4));

} // namespace

// The transport with its real media player, video item and controls, on a real window.
class TestFragments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Each _data slot gives rows to the test slot of the same name, which then runs once per row.
    void framesStayWithinFragment_data();
    void framesStayWithinFragment();
    void stopRewindsToIn();
    void playPauseGlyphs();
    void muteGlyphs();
    void endOfMediaPlaysFromIn_data();
    void endOfMediaPlaysFromIn();
    void sliderToEndEndsFragment();
    void soundEndsAtOutPoint();
    void positionRedrawsOnlyWhatChanges();
    void badMedium_data();
    void badMedium();
    void namedPipeIsRefused();

private:
    // Both return a path in m_dir and make the medium only on first use, so later tests and rows
    // reuse the same file.
    QString film(int fps, int bFrames = 2);
    QString tone();
    void load(const QString &path, const Fragment &fragment);

    // Holds every generated medium, damaged file and pipe for the whole run; it is removed with
    // the test object.
    QTemporaryDir m_dir;
    QWidget *m_window = nullptr;
    VideoFrameItem *m_item = nullptr;
    Transport *m_transport = nullptr;
    ActionRegistry *m_actions = nullptr;
    // Filled with sliders and time labels before the transport is constructed, because the
    // constructor takes it.
    TransportControls m_controls;
    // The play, stop and mute buttons, each twice as in the form, showing the transport's commands.
    struct
    {
        QList<QAbstractButton *> play;
        QList<QAbstractButton *> stop;
        QList<QAbstractButton *> mute;
    } m_buttons;
    // Start time in microseconds of each frame the video item painted, in paint order; init and
    // the replay steps clear it.
    QList<qint64> m_painted;
};

void TestFragments::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // One media player for the whole run, as the program has.
    m_window = new QWidget;
    // The item sits in a scene shown by a view in a laid-out window, so that frames are really
    // painted and framePainted fires.
    auto *layout = new QVBoxLayout(m_window);
    auto *scene = new QGraphicsScene(m_window);
    auto *view = new QGraphicsView(scene);
    m_item = new VideoFrameItem;
    scene->addItem(m_item);
    layout->addWidget(view);
    m_controls = {};
    // Two of each button and slider, matching the two copies the transport must keep in step.
    for (int i = 0; i < 2; ++i) {
        m_buttons.play << new QToolButton;
        m_buttons.stop << new QToolButton;
        m_buttons.mute << new QToolButton;
        m_controls.sliders << new QSlider(Qt::Horizontal);
    }
    for (int i = 0; i < 3; ++i)
        m_controls.times << new QLabel;
    for (QWidget *w : m_buttons.play + m_buttons.stop + m_buttons.mute)
        layout->addWidget(w);
    for (QWidget *w : m_controls.sliders)
        layout->addWidget(w);
    for (QWidget *w : m_controls.times)
        layout->addWidget(w);
    m_actions = new ActionRegistry(m_window, m_window);
    m_transport = new Transport(m_item, m_controls, *m_actions, m_window);
    // Each button is bound to its action by name; a failed bind stops the whole test case here.
    const std::pair<QList<QAbstractButton *> *, const char *> views[] = {
        {&m_buttons.play, "player.play"}, {&m_buttons.stop, "player.stop"}, {&m_buttons.mute, "player.mute"}};
    for (const auto &[buttons, name] : views) {
        for (QAbstractButton *button : qAsConst(*buttons))
            QVERIFY(m_actions->bind(qobject_cast<QToolButton *>(button), QLatin1String(name)));
    }
    // Every painted frame's start time is collected for the range checks.
    connect(m_item, &VideoFrameItem::framePainted, this, [this](qint64 start) { m_painted << start; });
    m_window->resize(400, 400);
    m_window->show();
    // The painted-frame checks need the window on screen before the first medium is loaded.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestFragments::init()
{
    m_painted.clear();
}

void TestFragments::cleanup()
{
    // mutevolume toggles, so it is called only when muted; calling it unconditionally would leave
    // the next test muted.
    m_transport->unload();
    if (m_transport->player()->isMuted())
        m_transport->mutevolume();
}

void TestFragments::cleanupTestCase()
{
    // The transport, registry, scene and widgets all have the window as ancestor, so deleting it
    // frees them too.
    delete m_window;
}

QString TestFragments::film(int fps, int bFrames)
{
    // The name carries both settings, e.g. film(25) gives "film-25-2.mp4", so each variant is made
    // once.
    const QString path = m_dir.filePath(QStringLiteral("film-%1-%2.mp4").arg(fps).arg(bFrames));
    if (!QFileInfo::exists(path)) {
        FilmSpec spec;
        spec.fps = fps;
        spec.bFrames = bFrames;
        spec.keyInterval = fps;
        const QString error = makeTestFilm(path, spec);
        // A failure only warns and the path is returned anyway; the test that loads it then fails
        // on playback.
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
    }
    return path;
}

QString TestFragments::tone()
{
    const QString path = m_dir.filePath(QStringLiteral("tone.mp3"));
    if (!QFileInfo::exists(path)) {
        const QString error = makeTestSound(path, 3);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
    }
    return path;
}

void TestFragments::load(const QString &path, const Fragment &fragment)
{
    m_transport->loadFile(path, fragment);
}

void TestFragments::framesStayWithinFragment_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("bFrames");
    // B-frames make the decode order differ from the display order; the last row, with none, keeps
    // the two orders equal.
    QTest::newRow("25 fps, B-frames") << 25 << 2;
    QTest::newRow("30 fps, B-frames") << 30 << 2;
    QTest::newRow("50 fps, B-frames") << 50 << 3;
    QTest::newRow("60 fps, B-frames") << 60 << 3;
    QTest::newRow("25 fps, no B-frames") << 25 << 0;
}

void TestFragments::framesStayWithinFragment()
{
    QFETCH(int, fps);
    QFETCH(int, bFrames);
    const QString path = film(fps, bFrames);
    // The probe sees every decoded frame, including those before the in point, which must be
    // decoded but never painted.
    QVideoProbe probe;
    QList<qint64> decoded;
    connect(&probe, &QVideoProbe::videoFrameProbed, this,
            [&decoded](const QVideoFrame &frame) { decoded << frame.startTime(); });
    QVERIFY(probe.setSource(m_transport->player()));
    QSignalSpy ended(m_transport, &Transport::fragmentEnded);
    // The surface's own end signal, which fires when a frame past the out point arrives.
    QSignalSpy endedByFrame(m_item->surface(), &VideoFrameSurface::fragmentEnded);
    QSignalSpy failed(m_transport, &Transport::failed);

    // In and out fall between frames and in the middle of a group of pictures.
    const Fragment fragment{730, 1270, true};
    load(path, fragment);
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.first().first().toBool(), true);

    // The 540 ms fragment holds about 13 frames at 25 fps; 5 is a floor that every row's rate
    // clears.
    QVERIFY2(m_painted.size() >= 5, qPrintable(QStringLiteral("%1 frames painted").arg(m_painted.size())));
    for (qint64 start : qAsConst(m_painted)) {
        QVERIFY2(start >= fragment.in * 1000,
                 qPrintable(QStringLiteral("frame at %1 us painted").arg(start)));
        QVERIFY2(start < fragment.out * 1000,
                 qPrintable(QStringLiteral("frame at %1 us painted").arg(start)));
    }
    // The first frame shown is the first one the medium has at or after the in point. The
    // decoder's stamps run ahead of the places in the medium by the film's edit list, which the
    // video output has learnt.
    const qint64 lead = m_item->surface()->gate().leadUs();
    // Starts at the largest value so qMin keeps the earliest qualifying stamp; subtracting lead
    // turns a decoder stamp into a place in the medium.
    qint64 firstDecodedAfterIn = std::numeric_limits<qint64>::max();
    for (qint64 stamp : qAsConst(decoded)) {
        if (stamp - lead >= fragment.in * 1000)
            firstDecodedAfterIn = qMin(firstDecodedAfterIn, stamp - lead);
    }
    QCOMPARE(m_painted.first(), firstDecodedAfterIn);
    QCOMPARE(m_painted.first(), fragment.in * 1000);

    // The fragment rests at its in point, paused, ready to play again.
    QTRY_COMPARE(m_transport->player()->state(), QMediaPlayer::PausedState);
    // position() is in milliseconds, so it compares directly with fragment.in.
    QTRY_COMPARE(m_transport->player()->position(), fragment.in);
    QCOMPARE(m_buttons.play.first()->text(), playGlyph);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(failed.size(), 0);
    for (QSlider *slider : qAsConst(m_controls.sliders)) {
        // The sliders span only the fragment, here 730 to 1270, not the whole film.
        QCOMPARE(slider->minimum(), int(fragment.in));
        QCOMPARE(slider->maximum(), int(fragment.out));
    }

    // Played again, it runs from its in point and stops at its out point once more.
    m_painted.clear();
    // play() answers with the command it carried out: "Play" from a pause, "Pause" while playing,
    // as playPauseGlyphs shows.
    QCOMPARE(m_transport->play(), QStringLiteral("Play"));
    QVERIFY(ended.wait(10000));
    QVERIFY2(m_painted.size() >= 5, qPrintable(QStringLiteral("%1 frames painted").arg(m_painted.size())));
    for (qint64 start : qAsConst(m_painted)) {
        QVERIFY2(start >= fragment.in * 1000 && start < fragment.out * 1000,
                 qPrintable(QStringLiteral("frame at %1 us painted the second time").arg(start)));
    }
    QTRY_COMPARE(m_transport->player()->state(), QMediaPlayer::PausedState);
    QTRY_COMPARE(m_transport->player()->position(), fragment.in);
    QCOMPARE(ended.size(), 2);
    // Both times the first frame past the out point ended it, not the position some way on.
    QCOMPARE(endedByFrame.size(), 2);
}

void TestFragments::stopRewindsToIn()
{
    // An out point of 0 means none: the film plays on past any end.
    const Fragment fragment{500, 0, false};
    load(film(25), fragment);
    // Waiting past 800 ms leaves a clear distance for stop to rewind over.
    QTRY_VERIFY(m_transport->player()->position() > 800);
    QCOMPARE(m_transport->stop(), QStringLiteral("Stop"));
    QTRY_COMPARE(m_transport->player()->state(), QMediaPlayer::PausedState);
    QTRY_COMPARE(m_transport->player()->position(), fragment.in);
    QTRY_COMPARE(m_controls.times.at(1)->text(), QStringLiteral("0:00:00"));
    // Nothing loaded: stop changes nothing and still answers.
    m_transport->unload();
    QCOMPARE(m_transport->stop(), QStringLiteral("Stop"));
    QCOMPARE(m_transport->player()->state(), QMediaPlayer::StoppedState);
}

void TestFragments::playPauseGlyphs()
{
    load(film(25), {0, 0, false});
    QTRY_COMPARE(m_transport->player()->state(), QMediaPlayer::PlayingState);
    // Both copies of the play button must switch glyph, not only the first.
    for (QToolButton *button : {qobject_cast<QToolButton *>(m_buttons.play.at(0)),
                                qobject_cast<QToolButton *>(m_buttons.play.at(1))})
        QTRY_COMPARE(button->text(), pauseGlyph);
    QCOMPARE(m_transport->play(), QStringLiteral("Pause"));
    QTRY_COMPARE(m_buttons.play.at(1)->text(), playGlyph);
    QCOMPARE(m_transport->play(), QStringLiteral("Play"));
    QTRY_COMPARE(m_buttons.play.at(0)->text(), pauseGlyph);
}

void TestFragments::muteGlyphs()
{
    // Relies on cleanup having unmuted after any earlier test.
    QVERIFY(!m_transport->player()->isMuted());
    m_transport->mutevolume();
    QVERIFY(m_transport->player()->isMuted());
    for (QAbstractButton *button : qAsConst(m_buttons.mute))
        QCOMPARE(button->text(), QString(QChar(0xF581)));
    // A second call toggles back, and both mute buttons follow each toggle.
    m_transport->mutevolume();
    QVERIFY(!m_transport->player()->isMuted());
    for (QAbstractButton *button : qAsConst(m_buttons.mute))
        QCOMPARE(button->text(), QString(QChar(0xF57E)));
}

void TestFragments::endOfMediaPlaysFromIn_data()
{
    QTest::addColumn<qint64>("out");
    // An out point that is 0, equal to in, or before in counts as none; the nonzero cases also
    // warn, e.g. out 700 gives "the fragment ends (700 ms) before it starts (1200 ms); it plays to
    // the end".
    QTest::newRow("no out point") << qint64(0);
    QTest::newRow("out point at the in point") << qint64(1200);
    QTest::newRow("out point before the in point") << qint64(700);
}

void TestFragments::endOfMediaPlaysFromIn()
{
    // No out point after the in point: the medium plays to its end and rests there.
    QFETCH(qint64, out);
    const Fragment fragment{1200, out, false};
    QSignalSpy ended(m_transport, &Transport::fragmentEnded);
    if (out > 0)
        QTest::ignoreMessage(
            QtWarningMsg,
            qUtf8Printable(QStringLiteral("the fragment ends (%1 ms) before it starts (1200 ms); "
                                          "it plays to the end")
                               .arg(out)));
    load(film(25), fragment);
    QTRY_COMPARE_WITH_TIMEOUT(m_transport->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    // Reaching the end of the medium is not the end of a fragment, so fragmentEnded stays silent.
    QCOMPARE(ended.size(), 0);
    m_painted.clear();
    // Play after the end of the medium restarts from the in point, so every frame painted is at or
    // after 1 200 000 µs.
    QCOMPARE(m_transport->play(), QStringLiteral("Play"));
    QTRY_VERIFY(m_painted.size() >= 2);
    for (qint64 start : qAsConst(m_painted))
        QVERIFY2(start >= fragment.in * 1000,
                 qPrintable(QStringLiteral("frame at %1 us painted").arg(start)));
}

void TestFragments::sliderToEndEndsFragment()
{
    const Fragment fragment{200, 1800, true};
    load(film(25), fragment);
    QTRY_VERIFY(m_transport->player()->position() > 300);
    QSignalSpy ended(m_transport, &Transport::fragmentEnded);
    // Moving to exactly the out point counts as reaching it: the fragment ends and rewinds to in.
    m_transport->setPosition(int(fragment.out));
    QVERIFY(ended.wait(5000));
    QTRY_COMPARE(m_transport->player()->position(), fragment.in);
    QCOMPARE(m_controls.sliders.at(0)->toolTip(), QStringLiteral("0:00:01"));
}

void TestFragments::soundEndsAtOutPoint()
{
    QSignalSpy ended(m_transport, &Transport::fragmentEnded);
    const Fragment fragment{400, 1100, false};
    load(tone(), fragment);
    // A sound alone is followed every millisecond: its out point comes from its position.
    QCOMPARE(m_transport->player()->notifyInterval(), 1);
    QVERIFY(ended.wait(10000));
    // The tone has no picture, so no frame is painted; the end comes from the position alone.
    QVERIFY(m_painted.isEmpty());
    QTRY_COMPARE(m_transport->player()->position(), fragment.in);
    QCOMPARE(m_transport->player()->state(), QMediaPlayer::PausedState);
}

void TestFragments::positionRedrawsOnlyWhatChanges()
{
    // Counts paint events reaching the watched widget; returning false lets every event through
    // unchanged.
    struct PaintCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } label, slider;
    m_controls.times.at(2)->installEventFilter(&label);
    m_controls.sliders.at(0)->installEventFilter(&slider);
    QSignalSpy positions(m_transport->player(), &QMediaPlayer::positionChanged);
    load(tone(), {0, 0, false});
    // With 1 ms notifications, 1.5 s of playing yields well over 100 positions.
    QTRY_VERIFY_WITH_TIMEOUT(m_transport->player()->position() > 1500, 10000);
    // Hundreds of positions came in; the label's text changed about twice, and the slider moved
    // a few dozen times.
    QVERIFY2(positions.size() > 100, qPrintable(QString::number(positions.size())));
    // Paint counts prove the label and slider repaint only on a visible change, e.g. under 100
    // slider paints for 300 positions.
    QVERIFY2(label.count <= 6, qPrintable(QStringLiteral("%1 paints").arg(label.count)));
    QVERIFY2(slider.count < positions.size() / 3, qPrintable(QStringLiteral("%1 paints").arg(slider.count)));
    m_controls.times.at(2)->removeEventFilter(&label);
    m_controls.sliders.at(0)->removeEventFilter(&slider);
}

void TestFragments::badMedium_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("truncated");
    // The truncated row's content is made at run time from the first third of film(25); the empty
    // QByteArray is only a placeholder.
    QTest::newRow("truncated film") << QByteArray() << true;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("text named .mp4") << QByteArray("This is a lesson plan, not a film.\n") << false;
}

void TestFragments::badMedium()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, truncated);
    // The file is named after the row, e.g. "empty file.mp4".
    const QString path =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".mp4"));
    if (truncated) {
        QFile whole(film(25));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        content = whole.read(whole.size() / 3);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    QSignalSpy failed(m_transport, &Transport::failed);
    // The back-end now and then loses the error of a damaged file; then the watch reports it. What
    // GStreamer says on the way, and which of the two reports the failure, depends on how far it got.
    const WarningGate::Allowance backEnd(backEndComplaint());
    // The second pattern matches either report: a media error number with the path in parentheses,
    // or the three-second open timeout set below.
    const WarningGate::Allowance reported(
        QRegularExpression(QStringLiteral("^media error \\d+: .+ \\(%1\\)$|^%1 did not open within 3 s$")
                               .arg(QRegularExpression::escape(path))));
    // A 3 s timeout makes a load that never opens fail well inside the 10 s wait; the end of the
    // test restores 10 s.
    m_transport->setLoadTimeout(3000);
    load(path, {0, 1000, false});
    QVERIFY(failed.wait(10000));
    QVERIFY(!failed.first().first().toString().isEmpty());
    // The buttons are checked only when the player itself holds an error; when the timeout
    // reported the failure it may hold none.
    if (m_transport->player()->error() != QMediaPlayer::NoError) {
        for (QAbstractButton *button : qAsConst(m_buttons.play))
            QVERIFY(!button->isEnabled());
    }

    // The next medium plays, and its buttons work again.
    load(film(25), {0, 0, false});
    for (QAbstractButton *button : qAsConst(m_buttons.play))
        QVERIFY(button->isEnabled());
    QTRY_VERIFY(!m_painted.isEmpty());
    m_transport->setLoadTimeout(10000);
}

void TestFragments::namedPipeIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("pipe.mp4"));
    // A FIFO is opened for reading only when a writer appears, so a player that tried to open it
    // would hang.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QSignalSpy failed(m_transport, &Transport::failed);
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtWarningMsg,
                         qUtf8Printable(QStringLiteral("not a regular file, not played: ") + path));
    load(path, {0, 0, false});
    // failed is counted straight after load without waiting: the refusal happens within the call.
    QCOMPARE(failed.size(), 1);
    QVERIFY(timer.elapsed() < 5000);
    // The refused pipe leaves no medium name behind.
    QVERIFY(m_transport->mediumName().isEmpty());
}

LOVENTA_TEST_MAIN(TestFragments)
#include "tst_fragments.moc"
