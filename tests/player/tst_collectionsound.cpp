/*
 * Tests playback of an audio fragment stored as a blob in an SQLite collection file. Each test
 * writes a fresh collection holding the minute-long tone, loads the real main form, and builds a
 * PlayerController over it. It then plays a model item whose product URL is that file. The stage
 * deck's SoundStream reports size, bytes read, furthest offset and failure, and the tests compare
 * these with budgets and with the stored sound's length. OtherProgram takes SQLite locks from a
 * second connection, and changeCollection swaps the file by rename or by overwrite, either while a
 * sound plays or between plays.
 */
#include <QApplication>
#include <QAudioBuffer>
#include <QAudioProbe>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QtTest>

#include <cstdio>

#include <sqlite3.h>

#include "collectionfixture.h"
#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "mediafixture.h"
#include "player/mediadeck.h"
#include "player/playercontroller.h"
#include "player/playernotice.h"
#include "player/playerpages.h"
#include "player/slotarm.h"
#include "player/transport.h"
#include "playertestdoubles.h"
#include "store/collectionstore.h"
#include "store/itemroles.h"
#include "store/soundstream.h"
#include "testmain.h"

namespace {

// 320 kbit/s: a minute of sound makes some 2.4 MB, a blob of hundreds of overflow pages.
constexpr int kbps = 320;
// Also the key of this sound in m_sounds. At 320 kbit/s, 60 s make about 60 × 40 000 = 2 400 000
// bytes, above the 4 × 512 KiB = 2 097 152 that the first test requires.
constexpr double longSeconds = 60;
// The replacement edition: about 200 000 bytes, with a duration (5000 ms) far enough from 60 s
// that a check within 500 ms tells the two apart.
constexpr double shortSeconds = 5;
// What a start may read: the head, the way to the in point and a few blocks ahead of the decoder,
// far less than the sound.
constexpr qint64 startBudget = 512 * 1024;

// A second program's connection to the same file, for the locks it takes.
class OtherProgram
{
public:
    // Opened read-write so that BEGIN EXCLUSIVE can ask for the write lock; SQLITE_OPEN_CREATE is
    // not passed, so the file must already exist.
    explicit OtherProgram(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    int exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

// A collection's audio fragment plays as a stream of its blob, read by the back-end as it needs
// it: a start reads little of it, the fragment plays to its out point, a collection changed under
// a playing sound stops it with a notice, and one changed between plays is read anew.
class TestCollectionSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startReadsLittleAndPlaysToItsOut();
    void changedWhilePlaying_data();
    void changedWhilePlaying();
    void lockedWhenItStarts();
    void changedBetweenPlays_data();
    void changedBetweenPlays();

private:
    QModelIndex soundItem(const QString &in, const QString &out);
    // Looked up through the transport on each use rather than held, so a check made after a new
    // play sees the deck of that play.
    const SoundStream *stageStream() const { return m_player->transport()->deck()->soundStream(); }
    // Writes the collection with the sound of the given length to another file and puts it at
    // m_db: renamed over it (a new file) or copied into it (the same file rewritten).
    void changeCollection(double seconds, bool inPlace);

    QTemporaryDir m_dir;
    QString m_db;
    // Filled once in initTestCase with 60 and 5 as keys; every collection written later takes its
    // blob from here.
    QHash<int, QByteArray> m_sounds; // by seconds

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<CollectionStore> m_store;
    std::unique_ptr<FakeScreens> m_screens;
    std::unique_ptr<FakeScenario> m_scenario;
    QMainWindow *m_form = nullptr;
    PlayerController *m_player = nullptr;
    QStandardItemModel *m_model = nullptr;
};

void TestCollectionSound::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (double seconds : {longSeconds, shortSeconds}) {
        const QString path = m_dir.filePath(QStringLiteral("tone-%1.mp3").arg(seconds));
        // makeTestSound returns an empty string on success and the error text otherwise.
        QCOMPARE(makeTestSound(path, seconds, kbps), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_sounds.insert(int(seconds), file.readAll());
    }
    m_db = m_dir.filePath(QStringLiteral("c.db"));
}

void TestCollectionSound::init()
{
    // Every test starts from the long sound in a collection written long ago.
    QFile::remove(m_db);
    // The file was removed just before, so changeCollection takes its copy branch and c.db is
    // created afresh.
    changeCollection(longSeconds, false);
    QFile db(m_db);
    QVERIFY(db.open(QIODevice::ReadWrite));
    // Dating the file thirty days back makes any later write, even one within the same second,
    // leave a different modification time.
    QVERIFY(db.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    db.close();

    m_context = std::make_unique<AppContext>();
    m_context->application_path = m_dir.path();
    m_context->fonts = AppFonts::fallback();
    m_screens = std::make_unique<FakeScreens>(QVector<QRect>{QRect(0, 0, 1280, 800)});
    m_context->screens = m_screens.get();
    m_store = std::make_unique<CollectionStore>();
    m_scenario = std::make_unique<FakeScenario>();
    QFile form(QCoreApplication::applicationDirPath() + QStringLiteral("/MediaEditorMain4.ui"));
    QVERIFY(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    m_form = qobject_cast<QMainWindow *>(loader.load(&form));
    QVERIFY(m_form);
    QStringList missing;
    const FormWidgets widgets = FormWidgets::resolve(m_form, &missing);
    QCOMPARE(missing, QStringList());
    m_player = new PlayerController(*m_context, *m_store, m_form, widgets.player, widgets.window.playerDock,
                                    m_scenario.get(), *new ActionRegistry(m_form, m_form), m_form);
    // The model has m_form as parent, so cleanup's delete of m_form frees it with the items added
    // by soundItem.
    m_model = new QStandardItemModel(m_form);
    m_form->resize(1000, 700);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Every message box is answered with Ignore, so no dialog blocks a test; cleanup clears the
    // answerer.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ignore; });
}

void TestCollectionSound::cleanup()
{
    MessageSeam::setAnswerer({});
    delete m_form;
    m_form = nullptr;
    // The store is released only after the form, whose controller was built with a reference to
    // it.
    m_store.reset();
}

QModelIndex TestCollectionSound::soundItem(const QString &in, const QString &out)
{
    // UIN "A1" matches the audio record written by changeCollection, and ProductUrl points at
    // c.db; in and out are H:MM:SS text.
    auto *item = new QStandardItem(QStringLiteral("Гудок"));
    item->setData(0, Role::FOU);
    item->setData(Kind::AudioFragment, Role::MType);
    item->setData(QStringLiteral("A1"), Role::UIN);
    item->setData(m_db, Role::ProductUrl);
    item->setData(in, Role::TimeIn);
    item->setData(out, Role::TimeOut);
    m_model->appendRow(item);
    // The index is valid only once the item has been appended to the model.
    return item->index();
}

void TestCollectionSound::changeCollection(double seconds, bool inPlace)
{
    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Звуки");
    // Only the seventh field, the blob, differs between editions; it holds the bytes of the tone
    // of the requested length.
    c.audios = {{QStringLiteral("A1"),
                 QStringLiteral("Гудок"),
                 QStringLiteral("0:00:01"),
                 {},
                 {},
                 {},
                 m_sounds.value(int(seconds)),
                 {}}};
    const QString edition = m_dir.filePath(QStringLiteral("edition.db"));
    // Each edition is written from no file at all.
    QFile::remove(edition);
    QCOMPARE(writeCollection(edition, c), QString());
    // Copying keeps the same file at m_db and changes its bytes under any open reader; the rename
    // branch puts a new file at the name, and on POSIX systems a descriptor already open still
    // refers to the old file.
    if (inPlace || !QFile::exists(m_db)) {
        QFile from(edition);
        QFile to(m_db);
        QVERIFY(from.open(QIODevice::ReadOnly));
        QVERIFY(to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(to.write(from.readAll()) > 0);
    } else {
        QCOMPARE(std::rename(QFile::encodeName(edition).constData(), QFile::encodeName(m_db).constData()), 0);
    }
}

void TestCollectionSound::startReadsLittleAndPlaysToItsOut()
{
    // The spy is attached before playItem, so an end that comes early is not missed.
    QSignalSpy ended(m_player->transport(), &Transport::fragmentEnded);
    m_player->playItem(soundItem(QStringLiteral("0:00:01"), QStringLiteral("0:00:03")), false);
    qint64 reached = 0;
    connect(m_player->transport()->player(), &QMediaPlayer::positionChanged, this,
            [&reached](qint64 position) { reached = qMax(reached, position); });
    const SoundStream *stream = stageStream();
    QVERIFY(stream);
    QCOMPARE(stream->size(), qint64(m_sounds.value(int(longSeconds)).size()));
    // Without a sound at least four budgets long, staying under the budget would not show that the
    // stream was read only in part.
    QVERIFY(stream->size() > 4 * startBudget);

    // What had been read when the first sound of the fragment reached the sink.
    QAudioProbe probe;
    QVERIFY(probe.setSource(m_player->transport()->player()));
    qint64 furthest = -1;
    qint64 bytes = -1;
    connect(&probe, &QAudioProbe::audioBufferProbed, this, [&](const QAudioBuffer &buffer) {
        // startTime is in microseconds, so 1 000 000 is the in point at 1 s; the furthest < 0
        // guard records the counters once, at the first buffer past it.
        if (furthest < 0 && buffer.startTime() >= 1000 * 1000) {
            furthest = stream->furthestRead();
            bytes = stream->bytesRead();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(furthest >= 0, 15000);
    QVERIFY2(furthest <= startBudget, qPrintable(QString::number(furthest)));
    QVERIFY2(bytes <= startBudget, qPrintable(QString::number(bytes)));

    QVERIFY(ended.wait(15000));
    // The largest position the player reported; 3000 ms is the out point 0:00:03.
    QVERIFY2(reached >= 3000, qPrintable(QString::number(reached)));
    QVERIFY(stream->failure().ok());
    QVERIFY(m_player->pages()->notice->isHidden());
    // Two seconds of sound, and what the decoder had ahead of it, not the minute.
    QVERIFY2(stream->furthestRead() < stream->size() / 2,
             qPrintable(QString::number(stream->furthestRead())));
}

void TestCollectionSound::changedWhilePlaying_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("out");
    // An out point of 50 s keeps the sound playing long after the change, so a fragment end cannot
    // stand in for the stop.
    QTest::newRow("replaced by another edition") << "replace"
                                                 << "0:00:50";
    QTest::newRow("copied over in place") << "overwrite"
                                          << "0:00:50";
    // A writer cannot take the file from a sound that plays: it waits, and the sound plays on.
    QTest::newRow("locked by a writer") << "lock"
                                        << "0:00:03";
}

void TestCollectionSound::changedWhilePlaying()
{
    QFETCH(QString, change);
    QFETCH(QString, out);
    QSignalSpy ended(m_player->transport(), &Transport::fragmentEnded);
    QSignalSpy failed(m_player->transport(), &Transport::failed);
    m_player->playItem(soundItem(QStringLiteral("0:00:01"), out), false);
    QMediaPlayer *player = m_player->transport()->player();
    // Past the 1 s in point and still playing, so the stream is being read when the other program
    // acts.
    QTRY_VERIFY_WITH_TIMEOUT(player->state() == QMediaPlayer::PlayingState && player->position() > 1200,
                             15000);

    OtherProgram other(m_db);
    if (change == QLatin1String("lock")) {
        // With no busy timeout set, the reader's lock makes BEGIN EXCLUSIVE return busy at once; &
        // 0xff keeps the primary result code of any extended one.
        QCOMPARE(other.exec("BEGIN EXCLUSIVE") & 0xff, SQLITE_BUSY);
        QVERIFY(ended.wait(15000));
        QCOMPARE(failed.count(), 0);
        QVERIFY(m_player->pages()->notice->isHidden());
        // Returning closes the other connection, which holds no transaction.
        return;
    }
    // Said by the back-end's player, then by ours.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^Error: \".*the collection changed while its sound was read\"$")));
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^media error \\d+: .*the collection changed while "
                                                        "its sound was read.*\\(Гудок\\)$")));
    changeCollection(shortSeconds, change == QLatin1String("overwrite"));
    // The failure may already have been signalled during changeCollection, so the count is checked
    // before waiting.
    QVERIFY(failed.count() == 1 || failed.wait(15000));
    PlayerNotice *notice = m_player->pages()->notice;
    QVERIFY(!notice->isHidden());
    QCOMPARE(notice->text(), QString::fromUtf8("Пособие изменилось, звук остановлен"));
    QVERIFY(player->state() != QMediaPlayer::PlayingState);
    QCOMPARE(ended.count(), 0);
    // The stage still holds the stream that failed, and its error records why.
    QCOMPARE(stageStream()->failure().error, StoreError::Changed);
    QCOMPARE(failed.count(), 1);
}

void TestCollectionSound::lockedWhenItStarts()
{
    OtherProgram other(m_db);
    // The lock is taken before the play starts.
    QCOMPARE(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^cannot read the sound of \"Гудок\": .*locked.*$")));
    m_player->playItem(soundItem(QStringLiteral("0:00:01"), QStringLiteral("0:00:03")), false);
    PlayerNotice *notice = m_player->pages()->notice;
    // Checked right after playItem without waiting, so the lock must be reported synchronously.
    QVERIFY(!notice->isHidden());
    QCOMPARE(notice->text(), QString::fromUtf8("Пособие занято другой программой"));
    QVERIFY(!m_player->transport()->hasMedium());

    // Free again, it plays.
    QCOMPARE(other.exec("COMMIT"), SQLITE_OK);
    QSignalSpy ended(m_player->transport(), &Transport::fragmentEnded);
    m_player->playItem(soundItem(QStringLiteral("0:00:01"), QStringLiteral("0:00:02")), false);
    QVERIFY(ended.wait(15000));
    QVERIFY(notice->isHidden());
}

void TestCollectionSound::changedBetweenPlays_data()
{
    // armed: the item is loaded ahead through SlotArm; otherwise it is played and unloaded, so
    // that the old edition was read either way.
    QTest::addColumn<bool>("armed");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("played, then replaced") << false << false;
    QTest::newRow("played, then copied over") << false << true;
    QTest::newRow("armed, then replaced") << true << false;
    QTest::newRow("armed, then copied over") << true << true;
}

void TestCollectionSound::changedBetweenPlays()
{
    QFETCH(bool, armed);
    QFETCH(bool, inPlace);
    QMediaPlayer *player = m_player->transport()->player();
    // With an empty out point, the duration the player reports is the whole sound's, which shows
    // which edition was read.
    const QModelIndex item = soundItem(QStringLiteral("0:00:01"), QString());
    if (armed) {
        m_player->arm(item);
        QTRY_VERIFY_WITH_TIMEOUT(m_player->slotArm()->state() == SlotArm::State::Ready, 15000);
        QVERIFY(m_player->slotArm()->holds(item));
    } else {
        m_player->playItem(item, false);
        // A duration over 50 s confirms that the 60 s edition was loaded before the change.
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 50000, 15000);
        m_player->transport()->unload();
    }

    changeCollection(shortSeconds, inPlace);
    // The cover is read anew too.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(m_db + QStringLiteral(": the collection file was replaced; reading it anew")));
    m_player->playItem(item, false);
    // Fetched again, since playItem may put another player on the stage.
    player = m_player->transport()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->state() == QMediaPlayer::PlayingState && player->duration() > 0, 15000);
    // Within 500 ms of 5000 ms: the new edition's sound, not the 60 s one held from before.
    QVERIFY2(qAbs(player->duration() - qint64(shortSeconds * 1000)) < 500,
             qPrintable(QString::number(player->duration())));
    QCOMPARE(stageStream()->size(), qint64(m_sounds.value(int(shortSeconds)).size()));
    // Half a second past the 1 s in point without a notice, so the new edition is read as it
    // plays.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 1500, 15000);
    QVERIFY(m_player->pages()->notice->isHidden());
}

LOVENTA_TEST_MAIN(TestCollectionSound)
#include "tst_collectionsound.moc"
