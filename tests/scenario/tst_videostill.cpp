/*
 * Checks that VideoStill::grab returns a still, scaled within a bound, for several containers, and
 * a null image for files without a picture. Also checks that SlotThumbnails passes its results to
 * callbacks on the caller's thread. initTestCase makes the media in a temporary folder shared by
 * every test, including a film that begins black, so the grab must pass over the black frames.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "scenario/media/slotthumbnails.h"
#include "scenario/media/videostill.h"
#include "store/itemroles.h"
#include "testmain.h"

class TestVideoStill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stillOfEachFile_data();
    void stillOfEachFile();
    void thumbnailsArriveOnTheirThread();

private:
    QTemporaryDir m_dir;
};

void TestVideoStill::initTestCase()
{
    for (const char *name : {"film.mp4", "film.webm", "film.ts", "song.mp3"})
        QCOMPARE(makeMedia(m_dir.filePath(QString::fromLatin1(name)), 2.5), QString());
    // Plain text under a film's name, so the grab must fail on content rather than on the
    // extension.
    QVERIFY(writeFixtureFile(m_dir.filePath(QStringLiteral("text.mp4")), "not a film at all"));
    // A film that opens on half a second of black, as many do.
    QProcess ffmpeg;
    // Half a second of black at 160 by 120 and 10 frames per second, followed by two seconds of
    // ffmpeg's test pattern at the same size, joined into one video.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                  QStringLiteral("error"), QStringLiteral("-filter_complex"),
                  QStringLiteral("color=c=black:s=160x120:r=10:d=0.5[b];testsrc=s=160x120:r=10:d=2[t];"
                                 "[b][t]concat=n=2:v=1:a=0"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  m_dir.filePath(QStringLiteral("fade.mp4"))});
    // Waits up to two minutes for ffmpeg.
    QVERIFY(ffmpeg.waitForFinished(120000));
    QCOMPARE(ffmpeg.exitCode(), 0);
}

void TestVideoStill::stillOfEachFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("still");
    QTest::newRow("MP4") << "film.mp4" << QSize(300, 300) << QSize(160, 120);
    QTest::newRow("WebM") << "film.webm" << QSize(300, 300) << QSize(160, 120);
    QTest::newRow("MPEG transport stream") << "film.ts" << QSize(300, 300) << QSize(160, 120);
    QTest::newRow("black at first") << "fade.mp4" << QSize(300, 300) << QSize(160, 120);
    // A 160 by 120 film fitted into 80 by 80 keeps its 4:3 shape, giving 80 by 60.
    QTest::newRow("scaled to fit, proportions kept") << "film.mp4" << QSize(80, 80) << QSize(80, 60);
    // No picture: a null image.
    QTest::newRow("sound only") << "song.mp3" << QSize(300, 300) << QSize(0, 0);
    QTest::newRow("text named as a film") << "text.mp4" << QSize(300, 300) << QSize(0, 0);
    QTest::newRow("missing") << "gone.mp4" << QSize(300, 300) << QSize(0, 0);
}

void TestVideoStill::stillOfEachFile()
{
    QFETCH(QString, file);
    QFETCH(QSize, bound);
    QFETCH(QSize, still);
    // Each row gives a file, the box the still must fit, and the size it must have; 0 by 0 means a
    // null image.
    const QImage image = VideoStill::grab(m_dir.filePath(file), bound);
    QCOMPARE(image.size(), still);
    if (image.isNull())
        return;
    // A picture of the test source's colour bars, not a black first frame: many colours.
    QSet<QRgb> colours;
    // Samples every fourth pixel along a row a third of the way down; a black frame would give
    // very few distinct colours.
    for (int x = 0; x < image.width(); x += 4)
        colours.insert(image.pixel(x, image.height() / 3));
    QVERIFY2(colours.size() > 5, qPrintable(QString::number(colours.size())));
}

void TestVideoStill::thumbnailsArriveOnTheirThread()
{
    SlotThumbnails thumbnails;
    QVERIFY(writeFixtureFile(m_dir.filePath(QStringLiteral("p.png")), picture(600, 300)));
    QMap<QString, QSize> arrived;
    QList<QThread *> threads;
    const std::pair<const char *, int> asked[] = {
        {"film.mp4", Kind::VideoFragment}, {"p.png", Kind::Image}, {"song.mp3", Kind::AudioFragment}};
    for (const auto &file : asked) {
        thumbnails.fetch(m_dir.filePath(QString::fromLatin1(file.first)), file.second,
                         [&arrived, &threads, name = QString::fromLatin1(file.first)](const QImage &image) {
                             arrived.insert(name, image.size());
                             threads << QThread::currentThread();
                         });
    }
    // A sound has no picture, and says so at once; the others follow.
    QVERIFY(arrived.contains(QStringLiteral("song.mp3")));
    QCOMPARE(arrived.value(QStringLiteral("song.mp3")), QSize(0, 0));
    QCOMPARE(thumbnails.pending(), 2);
    QSignalSpy idle(&thumbnails, &SlotThumbnails::idle);
    // idle is expected once both pending results have arrived; the wait gives up after 30 seconds.
    QVERIFY(idle.wait(30000));
    QCOMPARE(arrived.value(QStringLiteral("film.mp4")), QSize(160, 120));
    // The 600 by 300 picture is cut down to fit 300 pixels, giving 300 by 150.
    QCOMPARE(arrived.value(QStringLiteral("p.png")), QSize(300, 150));
    // Every callback, including the deferred ones, ran on the test's own thread.
    for (QThread *thread : qAsConst(threads))
        QCOMPARE(thread, QThread::currentThread());
}

LOVENTA_TEST_MAIN(TestVideoStill)
#include "tst_videostill.moc"
