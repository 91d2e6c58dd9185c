/*
 * Checks three parts of the player's logic without any widget, using Qt's data-driven tests, where
 * each _data slot adds named rows and its paired slot runs once per row with the fetched values.
 * The frame-gate tests give a FrameGate a window of in and out points in microseconds and,
 * optionally, a sought point through expectFrom. They then feed it frame stamps and compare each
 * Show, Drop or End verdict. The slider test checks how a pixel offset maps to a clamped slider
 * value. The failure test creates real files in a temporary folder, so the path that a failure is
 * named from exists, is empty, is a folder or is absent.
 */
#include <QtTest>

#include "player/framegate.h"
#include "player/mediafailure.h"
#include "player/sliderseek.h"
#include "testmain.h"

// Registers the verdict enum with the meta-type system, which QTest::addColumn and QFETCH need in
// order to store it in a row.
Q_DECLARE_METATYPE(FrameGate::Verdict)

// The player's rules that need no widget: which frames a fragment shows, where a press on a
// position slider seeks to, and how a failed medium is named on the stage.
class TestPlayerRules : public QObject
{
    Q_OBJECT

private slots:
    void gate_data();
    void gate();
    void gateEndsOnce();
    void gateReadsTheMediumsStamps_data();
    void gateReadsTheMediumsStamps();
    void gateLearnsOncePerMedium();
    void sliderValue_data();
    void sliderValue();
    void failureWords_data();
    void failureWords();
};

// Each row makes one judgement. The in point is inclusive (730000 shows) and the out point is
// exclusive, ending the fragment (1270000 ends). An out of 0, or an out not after the in point,
// means there is no end, and a stamp of -1 is shown.
void TestPlayerRules::gate_data()
{
    QTest::addColumn<qint64>("in");
    QTest::addColumn<qint64>("out");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<FrameGate::Verdict>("verdict");
    using V = FrameGate::Verdict;
    QTest::newRow("film's first frame before the in point") << 730000LL << 1270000LL << 0LL << V::Drop;
    QTest::newRow("a frame just before the in point") << 730000LL << 1270000LL << 720000LL << V::Drop;
    QTest::newRow("the frame at the in point") << 730000LL << 1270000LL << 730000LL << V::Show;
    QTest::newRow("within") << 730000LL << 1270000LL << 1000000LL << V::Show;
    QTest::newRow("the frame at the out point") << 730000LL << 1270000LL << 1270000LL << V::End;
    QTest::newRow("past the out point") << 730000LL << 1270000LL << 2000000LL << V::End;
    QTest::newRow("no out point") << 730000LL << 0LL << 99000000LL << V::Show;
    QTest::newRow("out before in counts as none") << 730000LL << 500000LL << 900000LL << V::Show;
    QTest::newRow("a frame without a time") << 730000LL << 1270000LL << -1LL << V::Show;
}

// A new gate for each row, so no earlier row can leave it ended.
void TestPlayerRules::gate()
{
    QFETCH(qint64, in);
    QFETCH(qint64, out);
    QFETCH(qint64, start);
    QFETCH(FrameGate::Verdict, verdict);
    FrameGate gate;
    gate.setWindow(in, out);
    QCOMPARE(gate.judge(start), verdict);
}

// Once a frame ends the gate, later stamps past the out point give Drop rather than a second End.
// reopen() arms the gate again, so the same out point ends it once more.
void TestPlayerRules::gateEndsOnce()
{
    FrameGate gate;
    gate.setWindow(0, 1000000);
    QCOMPARE(gate.judge(1000000), FrameGate::Verdict::End);
    // Frames already on their way when the fragment ended are dropped without ending it again,
    // while the frame of the in point shown after the rewind passes.
    QCOMPARE(gate.judge(1040000), FrameGate::Verdict::Drop);
    QCOMPARE(gate.judge(0), FrameGate::Verdict::Show);
    gate.reopen();
    QCOMPARE(gate.judge(1000000), FrameGate::Verdict::End);
    // A fragment that ended by its position drops its late frames too.
    gate.setWindow(0, 1000000);
    // end() puts the gate in the ended state from outside, so even the stamp at the out point is
    // dropped.
    gate.end();
    QCOMPARE(gate.judge(1000000), FrameGate::Verdict::Drop);
}

// The gate learns a lead from the first frame after a seek and judges each stamp at stamp minus
// lead. In the first row, sought 2000000 and first stamp 2080000 give a lead of 80000. The stamp
// 6000000 then counts as 5920000 and 6040000 as 5960000, so both show, while 6080000 counts as
// 6000000, the out point, so the letters are SSSE.
void TestPlayerRules::gateReadsTheMediumsStamps_data()
{
    QTest::addColumn<qint64>("in");
    QTest::addColumn<qint64>("out");
    // Where the player was sent before the frames came (-1: nowhere).
    QTest::addColumn<qint64>("sought");
    QTest::addColumn<QList<qint64>>("stamps");
    // A letter a frame: Show, Drop, End.
    QTest::addColumn<QString>("verdicts");
    // A film at 25 fps with B-frames: its edit list stamps every frame 80 ms after its place.
    QTest::newRow("stamped two frames late: the two frames before the out point show")
        << 2000000LL << 6000000LL << 2000000LL << QList<qint64>{2080000, 6000000, 6040000, 6080000}
        << QStringLiteral("SSSE");
    // The first stamp 2090000 against the sought point 2010000 still gives a lead of 80000. So
    // 2120000 counts as 2040000 and shows, and 2580000 counts as 2500000 and ends.
    QTest::newRow("a point sought between frames: the first frame is cut to it")
        << 2010000LL << 2500000LL << 2010000LL << QList<qint64>{2090000, 2120000, 2560000, 2580000}
        << QStringLiteral("SSSE");
    // The stamp 80000 lies below the sought point, so it is dropped and not used for the lead,
    // which is learned from 2080000 instead.
    QTest::newRow("the film's first frame before the seek applies")
        << 2000000LL << 6000000LL << 2000000LL << QList<qint64>{80000, 2080000, 6040000, 6080000}
        << QStringLiteral("DSSE");
    // The first stamp equals the sought point, so the lead is 0 and 6000000 ends the fragment as
    // stamped.
    QTest::newRow("stamps that are places (no edit list)")
        << 2000000LL << 6000000LL << 2000000LL << QList<qint64>{2000000, 5960000, 6000000}
        << QStringLiteral("SSE");
    // Without expectFrom no lead is learned, so 2080000 is judged as its own place and 6000000
    // ends.
    QTest::newRow("nothing sought: the stamps are taken as places")
        << 2000000LL << 6000000LL << -1LL << QList<qint64>{2080000, 5960000, 6000000}
        << QStringLiteral("SSE");
    // With the lead at 80000, the stamp 1080000 counts as 1000000, which is before the in point,
    // so it is dropped.
    QTest::newRow("a frame from before the fragment after the first")
        << 2000000LL << 6000000LL << 2000000LL << QList<qint64>{2080000, 1080000} << QStringLiteral("SD");
    // From a seek to 0, the stamp 80000 gives the lead, 1040000 counts as 960000 and shows, and
    // 1080000 counts as 1000000 and ends.
    QTest::newRow("sought from the start")
        << 0LL << 1000000LL << 0LL << QList<qint64>{80000, 1040000, 1080000} << QStringLiteral("SSE");
}

// Judges all stamps in order on one gate, because the lead learned from the first frame changes
// how the later frames are read. The verdicts are joined into one string, so a mismatch shows
// which frame differs.
void TestPlayerRules::gateReadsTheMediumsStamps()
{
    QFETCH(qint64, in);
    QFETCH(qint64, out);
    QFETCH(qint64, sought);
    QFETCH(QList<qint64>, stamps);
    QFETCH(QString, verdicts);
    FrameGate gate;
    gate.setWindow(in, out);
    if (sought >= 0)
        gate.expectFrom(sought);
    QString judged;
    for (qint64 stamp : qAsConst(stamps)) {
        switch (gate.judge(stamp)) {
        case FrameGate::Verdict::Show:
            judged += QLatin1Char('S');
            break;
        case FrameGate::Verdict::Drop:
            judged += QLatin1Char('D');
            break;
        case FrameGate::Verdict::End:
            judged += QLatin1Char('E');
            break;
        }
    }
    QCOMPARE(judged, verdicts);
}

// The lead is learned once per medium. After the first frame gives 80000, a later
// expectFrom(1000000) followed by the stale stamp 6120000 does not relearn it, which would have
// given 5120000. Only newMedium() forgets the lead; until the next sought frame teaches a new one,
// positionOf returns stamps unchanged.
void TestPlayerRules::gateLearnsOncePerMedium()
{
    FrameGate gate;
    gate.setWindow(0, 20000000);
    gate.expectFrom(2000000);
    QCOMPARE(gate.judge(2080000), FrameGate::Verdict::Show);
    QCOMPARE(gate.leadUs(), 80000);
    QCOMPARE(gate.positionOf(6080000), 6000000);
    // The presenter goes back; a frame from before the seek, still on its way, comes first.
    gate.expectFrom(1000000);
    // Still shown, because the window runs to 20000000.
    QCOMPARE(gate.judge(6120000), FrameGate::Verdict::Show);
    QCOMPARE(gate.judge(1080000), FrameGate::Verdict::Show);
    QCOMPARE(gate.leadUs(), 80000);
    QCOMPARE(gate.positionOf(1080000), 1000000);
    // Another medium, stamped as its places.
    gate.newMedium();
    QVERIFY(!gate.knowsLead());
    QCOMPARE(gate.positionOf(1080000), 1080000);
    gate.expectFrom(3000000);
    QCOMPARE(gate.judge(3000000), FrameGate::Verdict::Show);
    QVERIFY(gate.knowsLead());
    QCOMPARE(gate.leadUs(), 0);
}

// Columns are the slider's range, its length in pixels and the offset of the press. The expected
// value is the minimum plus range times offset over length, cut toward zero and clamped to the
// range: 60000 + 30000 × 150 / 300 = 75000, and 10 × 1 / 3 gives 3.
void TestPlayerRules::sliderValue_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::newRow("left end") << 60000 << 90000 << 300 << 0 << 60000;
    QTest::newRow("middle") << 60000 << 90000 << 300 << 150 << 75000;
    QTest::newRow("right end") << 60000 << 90000 << 300 << 300 << 90000;
    QTest::newRow("fraction cut") << 0 << 10 << 3 << 1 << 3;
    // Two hours in milliseconds times a wide slider overflow 32 bits.
    QTest::newRow("two-hour film on a wide slider") << 0 << 7200000 << 3840 << 3000 << 5625000;
    // Offsets past either end clamp: 4000 gives the maximum and -5 the minimum.
    QTest::newRow("press beyond the right end") << 0 << 7200000 << 3840 << 4000 << 7200000;
    QTest::newRow("press left of the slider") << 1000 << 2000 << 100 << -5 << 1000;
    // An empty range and a zero length both give the minimum.
    QTest::newRow("empty range") << 0 << 0 << 300 << 150 << 0;
    QTest::newRow("slider not laid out") << 500 << 900 << 0 << 10 << 500;
}

void TestPlayerRules::sliderValue()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, length);
    QFETCH(int, offset);
    QFETCH(int, value);
    QCOMPARE(sliderValueAt(minimum, maximum, length, offset), value);
}

// The same error gives different words depending on what the path holds and on the sound flag. A
// refused film and an empty file share one text, the sound flag changes it, and a path that is
// gone or is a folder decides the words whatever the error.
void TestPlayerRules::failureWords_data()
{
    QTest::addColumn<QMediaPlayer::Error>("error");
    // "film", "empty", "folder", "gone", or none for a sound read from a collection.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("words");
    const QString damaged = QStringLiteral("Файл повреждён или это не видео");
    QTest::newRow("refused film") << QMediaPlayer::ResourceError << "film" << false << damaged;
    QTest::newRow("empty file") << QMediaPlayer::ResourceError << "empty" << false << damaged;
    QTest::newRow("refused sound file")
        << QMediaPlayer::ResourceError << "film" << true << QStringLiteral("Файл повреждён или это не звук");
    QTest::newRow("refused collection sound")
        << QMediaPlayer::ResourceError << "" << true << QStringLiteral("Файл повреждён или это не звук");
    QTest::newRow("file gone meanwhile")
        << QMediaPlayer::ResourceError << "gone" << false << QStringLiteral("Файл не найден");
    QTest::newRow("a folder") << QMediaPlayer::ResourceError << "folder" << false
                              << QStringLiteral("Не удалось открыть файл");
    QTest::newRow("no decoder") << QMediaPlayer::FormatError << "film" << false
                                << QStringLiteral("Формат не поддерживается");
    QTest::newRow("access denied") << QMediaPlayer::AccessDeniedError << "film" << false
                                   << QStringLiteral("Не удалось открыть файл");
    QTest::newRow("back-end missing")
        << QMediaPlayer::ServiceMissingError << "film" << false << QStringLiteral("Не удалось открыть файл");
}

// Creates what the file column names inside the temporary folder: a file with a few bytes for
// film, an empty file, a subfolder, or nothing for gone, so that ofError can inspect the path. An
// empty column leaves the path empty.
void TestPlayerRules::failureWords()
{
    QFETCH(QMediaPlayer::Error, error);
    QFETCH(QString, file);
    QFETCH(bool, sound);
    QFETCH(QString, words);
    QTemporaryDir dir;
    QString path;
    if (!file.isEmpty()) {
        path = dir.filePath(file);
        if (file == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(file));
        } else if (file != QLatin1String("gone")) {
            QFile made(path);
            QVERIFY(made.open(QIODevice::WriteOnly));
            if (file == QLatin1String("film"))
                made.write("not really a film");
        }
    }
    QCOMPARE(MediaFailure::stageText(MediaFailure::ofError(error, path), sound), words);
    // For a missing path or a folder, ofPath with no error must give the same text as ofError.
    if (file == QLatin1String("gone") || file == QLatin1String("folder"))
        QCOMPARE(MediaFailure::stageText(MediaFailure::ofPath(path)), words);
}

LOVENTA_TEST_APPLESS_MAIN(TestPlayerRules)
#include "tst_playerrules.moc"
