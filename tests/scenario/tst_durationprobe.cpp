#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "mediafixture.h"
#include "readgate.h"
#include "scenario/media/durationprobe.h"
#include "testmain.h"

// A loaded machine may take the back-end past the window's few seconds; these tests want lengths.
constexpr int patience = 120000;

class TestDurationProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void duration_data();
    void duration();
    void severalAtOnce();
    void slowProbeGivesUp();
    void goneWhileReading();
    void hungFileIsLeftBehind();
    void boundCountsFromTheRequest();
    void cancelled_data();
    void cancelled();
    void goneWhileHung();

private:
    QTemporaryDir m_dir;
};

void TestDurationProbe::initTestCase()
{
    // The back-end estimates a transport stream's length only from a few seconds on.
    const std::pair<const char *, double> media[] = {{"clip.WEBM", 2.5}, {"a.ts", 5.5},     {"film.mp4", 2.5},
                                                     {"song.mp3", 2.5},  {"tone.wav", 2.5}, {"film.mkv", 3.5},
                                                     {"film.avi", 4.5},  {"tone.ogg", 3.5}};
    for (const auto &file : media) {
        QCOMPARE(makeMedia(m_dir.filePath(QString::fromLatin1(file.first)), file.second), QString());
    }
    for (const char *name : {"fake.mp4", "fake.mp3"}) {
        QFile text(m_dir.filePath(QLatin1String(name)));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a film at all");
    }
    // A film like any other, on a mount that stops answering when the tests say so.
    QVERIFY(
        QFile::copy(m_dir.filePath(QStringLiteral("film.mp4")), m_dir.filePath(QStringLiteral("hung.mp4"))));
    QCOMPARE(mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.mp4"))).constData(), 0600), 0);
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp4")));
    // A film under a picture's name: what the back-end would read from it must not matter.
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("film.mp4")),
                        m_dir.filePath(QStringLiteral("picture.png"))));
}

void TestDurationProbe::duration_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("duration");
    QTest::newRow("webm in capitals") << "clip.WEBM"
                                      << "0:00:02";
    QTest::newRow("transport stream") << "a.ts"
                                      << "0:00:05";
    QTest::newRow("mp4") << "film.mp4"
                         << "0:00:02";
    QTest::newRow("mp3") << "song.mp3"
                         << "0:00:02";
    QTest::newRow("wav") << "tone.wav"
                         << "0:00:02";
    QTest::newRow("mkv") << "film.mkv"
                         << "0:00:03";
    QTest::newRow("avi") << "film.avi"
                         << "0:00:04";
    QTest::newRow("ogg") << "tone.ogg"
                         << "0:00:03";
    QTest::newRow("a film named as a picture, never read") << "picture.png"
                                                           << "0:00:00";
    QTest::newRow("not media") << "fake.mp4"
                               << "0:00:00";
    QTest::newRow("not a sound either") << "fake.mp3"
                                        << "0:00:00";
    QTest::newRow("missing") << "gone.mp4"
                             << "0:00:00";
    QTest::newRow("named pipe, never opened") << "pipe.mp4"
                                              << "0:00:00";
    QTest::newRow("folder") << "folder.mp4"
                            << "0:00:00";
    QTest::newRow("picture, never handed over") << "picture.png"
                                                << "0:00:00";
}

void TestDurationProbe::duration()
{
    QFETCH(QString, file);
    QFETCH(QString, duration);
    DurationProbe probe;
    probe.setTimeout(patience);
    QString later;
    probe.getDurationMedia(m_dir.filePath(file), [&later](const QString &d) { later = d; });
    QCOMPARE(probe.pending(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(later, duration, patience);
    QCOMPARE(probe.pending(), 0);
}

namespace {

QStringList warnings;

void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << text;
}

} // namespace

void TestDurationProbe::severalAtOnce()
{
    DurationProbe probe;
    probe.setTimeout(patience);
    probe.setParallel(2);
    QSignalSpy idle(&probe, &DurationProbe::idle);
    // Nothing of Qt's is made on another thread, so Qt has nothing to warn about.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    QMap<QString, QString> answers;
    const QStringList files =
        QStringLiteral("film.mp4 song.mp3 gone.mp4 a.ts tone.wav pipe.mp4").split(QLatin1Char(' '));
    for (const QString &file : files)
        probe.getDurationMedia(m_dir.filePath(file),
                               [&answers, file](const QString &d) { answers.insert(file, d); });
    QCOMPARE(probe.pending(), files.size());
    const bool answered = idle.wait(patience * 2);
    qInstallMessageHandler(previous);
    QVERIFY(answered);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(idle.count(), 1);
    QCOMPARE(answers.size(), files.size());
    QCOMPARE(answers.value(QStringLiteral("a.ts")), QStringLiteral("0:00:05"));
    QCOMPARE(answers.value(QStringLiteral("gone.mp4")), QStringLiteral("0:00:00"));
    QCOMPARE(answers.value(QStringLiteral("pipe.mp4")), QStringLiteral("0:00:00"));
}

// No file is read within no time at all; the files after it are read as usual.
void TestDurationProbe::slowProbeGivesUp()
{
    DurationProbe probe;
    probe.setParallel(1);
    probe.setTimeout(0);
    const QString film = m_dir.filePath(QStringLiteral("film.mkv"));
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QStringLiteral("film.mkv: the length was not read within 0 ms")));
    QString answer;
    probe.getDurationMedia(film, [&answer](const QString &d) { answer = d; });
    QTRY_COMPARE(answer, QStringLiteral("0:00:00"));
    probe.setTimeout(patience);
    QString again;
    QString next;
    probe.getDurationMedia(film, [&again](const QString &d) { again = d; });
    probe.getDurationMedia(m_dir.filePath(QStringLiteral("clip.WEBM")),
                           [&next](const QString &d) { next = d; });
    QTRY_COMPARE_WITH_TIMEOUT(again, QStringLiteral("0:00:03"), patience);
    QTRY_COMPARE_WITH_TIMEOUT(next, QStringLiteral("0:00:02"), patience);
}

// A window closed while durations are read: the discoverers go, the answers never arrive.
void TestDurationProbe::goneWhileReading()
{
    int answers = 0;
    {
        DurationProbe probe;
        for (int i = 0; i < 6; ++i)
            probe.getDurationMedia(m_dir.filePath(QStringLiteral("film.mp4")),
                                   [&answers](const QString &) { ++answers; });
    }
    QCoreApplication::processEvents();
    QCOMPARE(answers, 0);
}

// One file hangs its reader, as on a network mount that stopped answering: it answers "0:00:00"
// once its bound is over, its reader is left behind and another takes its place, so the files
// asked after it get their lengths though only one reader was allowed. Asked again once the mount
// answers, it is read again.
void TestDurationProbe::hungFileIsLeftBehind()
{
    ReadGate gate(QStringLiteral("hung"));
    DurationProbe probe;
    probe.setParallel(1);
    probe.setBeforeRead(gate.hook());
    probe.setTimeout(200);
    QString hung;
    probe.getDurationMedia(m_dir.filePath(QStringLiteral("hung.mp4")),
                           [&hung](const QString &d) { hung = d; });
    probe.setTimeout(patience);
    QMap<QString, QString> answers;
    const QStringList files = QStringLiteral("film.mp4 song.mp3 film.mkv").split(QLatin1Char(' '));
    for (const QString &file : files)
        probe.getDurationMedia(m_dir.filePath(file),
                               [&answers, file](const QString &d) { answers.insert(file, d); });
    QTest::ignoreMessage(
        QtInfoMsg, QRegularExpression(QStringLiteral("hung.mp4: the length was not read within 200 ms")));
    QTRY_COMPARE_WITH_TIMEOUT(hung, QStringLiteral("0:00:00"), patience);
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), files.size(), patience);
    QCOMPARE(answers.value(QStringLiteral("film.mp4")), QStringLiteral("0:00:02"));
    QCOMPARE(answers.value(QStringLiteral("song.mp3")), QStringLiteral("0:00:02"));
    QCOMPARE(answers.value(QStringLiteral("film.mkv")), QStringLiteral("0:00:03"));
    // The reader left behind still hangs; once it is let go it ends by itself.
    QCOMPARE(gate.waiting(), 1);
    QCOMPARE(probe.abandonedLanes(), 1);
    gate.release();
    QTRY_COMPARE_WITH_TIMEOUT(probe.abandonedLanes(), 0, patience);
    QString again;
    probe.getDurationMedia(m_dir.filePath(QStringLiteral("hung.mp4")),
                           [&again](const QString &d) { again = d; });
    QTRY_COMPARE_WITH_TIMEOUT(again, QStringLiteral("0:00:02"), patience);
}

// A file that waits behind a hung one is bounded from the moment it was asked, not from the
// moment a reader takes it: it answers while the hung file is still being read.
void TestDurationProbe::boundCountsFromTheRequest()
{
    ReadGate gate(QStringLiteral("hung"));
    DurationProbe probe;
    probe.setParallel(1);
    probe.setBeforeRead(gate.hook());
    probe.setTimeout(patience);
    int hungAnswers = 0;
    probe.getDurationMedia(m_dir.filePath(QStringLiteral("hung.mp4")),
                           [&hungAnswers](const QString &) { ++hungAnswers; });
    QTRY_COMPARE(gate.waiting(), 1);
    probe.setTimeout(200);
    QString waited;
    probe.getDurationMedia(m_dir.filePath(QStringLiteral("film.mp4")),
                           [&waited](const QString &d) { waited = d; });
    QTest::ignoreMessage(
        QtInfoMsg, QRegularExpression(QStringLiteral("film.mp4: the length was not read within 200 ms")));
    QTRY_COMPARE_WITH_TIMEOUT(waited, QStringLiteral("0:00:00"), patience);
    QCOMPARE(probe.pending(), 1);
    QCOMPARE(hungAnswers, 0);
    // Nobody was left behind for a file no reader had taken.
    QCOMPARE(probe.abandonedLanes(), 0);
}

// A cancelled request is never answered, whether it waited or was being read; the others are.
void TestDurationProbe::cancelled_data()
{
    QTest::addColumn<bool>("reading");
    QTest::newRow("waiting for a reader") << false;
    QTest::newRow("being read") << true;
}

void TestDurationProbe::cancelled()
{
    QFETCH(bool, reading);
    ReadGate gate(QStringLiteral("hung"));
    DurationProbe probe;
    probe.setParallel(1);
    probe.setTimeout(patience);
    probe.setBeforeRead(gate.hook());
    QSignalSpy idle(&probe, &DurationProbe::idle);
    int cancelledAnswers = 0;
    QString first;
    QString last;
    if (!reading)
        probe.getDurationMedia(m_dir.filePath(QStringLiteral("hung.mp4")),
                               [&first](const QString &d) { first = d; });
    const quint64 id = probe.getDurationMedia(
        m_dir.filePath(reading ? QStringLiteral("hung.mp4") : QStringLiteral("song.mp3")),
        [&cancelledAnswers](const QString &) { ++cancelledAnswers; });
    probe.getDurationMedia(m_dir.filePath(QStringLiteral("film.mkv")),
                           [&last](const QString &d) { last = d; });
    QTRY_COMPARE(gate.waiting(), 1);
    QVERIFY(probe.cancel(id));
    QVERIFY(!probe.cancel(id));
    gate.release();
    QVERIFY(idle.wait(patience));
    QCOMPARE(idle.count(), 1);
    QCOMPARE(last, QStringLiteral("0:00:03"));
    if (!reading)
        QCOMPARE(first, QStringLiteral("0:00:02"));
    QCOMPARE(cancelledAnswers, 0);
    QCOMPARE(probe.pending(), 0);
}

// Going away does not wait for a reader that hangs: the wait is bounded, the reader left behind,
// and no answer ever comes. (Were the wait unbounded, the gate would open only from the second
// thread, long after, and the test says so.)
void TestDurationProbe::goneWhileHung()
{
    ReadGate gate;
    std::mutex mutex;
    std::condition_variable changed;
    bool gone = false;
    std::atomic<bool> openedByWatch{false};
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(60), [&gone] { return gone; })) {
            openedByWatch = true;
            gate.release();
        }
    });
    int answers = 0;
    {
        DurationProbe probe;
        probe.setBeforeRead(gate.hook());
        probe.getDurationMedia(m_dir.filePath(QStringLiteral("hung.mp4")),
                               [&answers](const QString &) { ++answers; });
        probe.getDurationMedia(m_dir.filePath(QStringLiteral("film.mkv")),
                               [&answers](const QString &) { ++answers; });
        QTRY_COMPARE(gate.waiting(), 2);
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        gone = true;
        changed.notify_all();
    }
    watch.join();
    QVERIFY(!openedByWatch);
    gate.release();
    QCoreApplication::processEvents();
    QCOMPARE(answers, 0);
}

LOVENTA_TEST_MAIN(TestDurationProbe)
#include "tst_durationprobe.moc"
