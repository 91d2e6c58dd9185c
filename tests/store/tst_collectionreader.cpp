/*
 * Tests CollectionReader, which reads a collection database on a thread and hands the rows to a
 * receiver callback in batches per item kind, then emits finished with the path. Received records
 * each batch's kind, item count, last flag, error and the product url and uin of every item. It
 * then deletes the items and may call onBatch, so a test can react in the middle of a read. init
 * writes a large collection and a small one, and the tests check the table order, that a later
 * start replaces the earlier read, that an error is reported once, and that a deleted reader gets
 * no more batches.
 */
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "collectionfixture.h"
#include "store/collectionreader.h"
#include "store/itemroles.h"
#include "testmain.h"

// Needed so StoreError can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(StoreError)

namespace {

// Fills each of the six tables with perKind rows whose ids are a kind letter, the uin and the
// index. For example, uin "B" and i = 2 give film "FB2" and fragment "VB2", and that fragment
// points at film "FB2", so every fragment names a film that exists.
FixtureCollection collection(const QString &uin, int perKind)
{
    FixtureCollection c;
    c.product.Uin = uin;
    c.product.Name = QStringLiteral("Пособие ") + uin;
    for (int i = 0; i < perKind; ++i) {
        const QString n = uin + QString::number(i);
        c.films << FilmRow{QStringLiteral("F") + n, QStringLiteral("Фильм"), {}, {}, {}, {}, {}, {}, {}};
        c.videos << VideoRow{
            QStringLiteral("V") + n, QStringLiteral("F") + n, QStringLiteral("Фрагмент"), {}, {}, {}, {}, {}};
        c.audios << AudioRow{QStringLiteral("A") + n, QStringLiteral("Звук"), {}, {}, {}, {}, {}, {}};
        c.images << ImageRow{QStringLiteral("I") + n, QStringLiteral("Картина"), {}};
        c.texts << TextRow{QStringLiteral("T") + n, QStringLiteral("Титр"), {}, {}};
        c.quizzes << QuizRow{QStringLiteral("Q") + n, QStringLiteral("Вопрос?"), {}, {}, 1};
    }
    return c;
}

// What a receiver saw: every batch in order, with the items' collections.
struct Received
{
    struct Entry
    {
        int kind;
        int items;
        bool last;
        StoreError error;
        QStringList urls; // role 99 of each item
        QStringList uins; // role 100 of each item
    };
    QList<Entry> batches;

    // The lambda captures this, so the Received must outlive every reader given this receiver.
    CollectionReader::Receiver receiver()
    {
        return [this](const CollectionReader::Batch &batch) {
            Entry e{batch.kind, int(batch.items.size()), batch.last, batch.status.error, {}, {}};
            for (QStandardItem *item : batch.items) {
                e.urls << item->data(Role::ProductUrl).toString();
                e.uins << item->data(Role::ProductUin).toString();
            }
            // The test takes ownership of each batch's items and deletes them once their roles are
            // copied.
            qDeleteAll(batch.items);
            batches << e;
            // onBatch runs after the entry is appended, so inside it batches.size() already counts
            // the current batch; laterReadSupersedes compares against that count.
            if (onBatch)
                onBatch(e);
        };
    }
    std::function<void(const Entry &)> onBatch;
};

} // namespace

class TstCollectionReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsEveryTableInOrder();
    void laterReadSupersedes_data();
    void laterReadSupersedes();
    void unreadableFile_data();
    void unreadableFile();
    void destroyedWhileReading();

private:
    // One directory for the whole test object, so the databases written by init persist across
    // test functions.
    QTemporaryDir m_dir;
    QString m_a;
    QString m_b;
};

void TstCollectionReader::init()
{
    QVERIFY(m_dir.isValid());
    m_a = m_dir.filePath(QStringLiteral("a.db"));
    m_b = m_dir.filePath(QStringLiteral("b.db"));
    // init runs before every test function, so this check writes the files only once. a.db holds
    // 4000 rows per kind, enough for many batches; b.db holds 3 per kind. An empty string from
    // writeCollection means success.
    if (!QFile::exists(m_a)) {
        QCOMPARE(writeCollection(m_a, collection(QStringLiteral("A"), 4000)), QString());
        QCOMPARE(writeCollection(m_b, collection(QStringLiteral("B"), 3)), QString());
    }
}

void TstCollectionReader::readsEveryTableInOrder()
{
    Received got;
    CollectionReader reader(got.receiver());
    QSignalSpy finished(&reader, &CollectionReader::finished);
    reader.start(m_b);
    QVERIFY(reader.isReading());
    QVERIFY(finished.wait());
    QVERIFY(!reader.isReading());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toString(), m_b);

    QList<int> order;
    QMap<int, int> counts;
    // Items are summed per kind across all batches, and the kind order comes only from the batches
    // flagged last.
    for (const Received::Entry &e : qAsConst(got.batches)) {
        counts[e.kind] += e.items;
        if (e.last) {
            order << e.kind;
            QCOMPARE(e.error, StoreError::None);
        }
        // Every item carries the read file's path and uin "B": a batch of 3 items must give three
        // copies of each.
        QCOMPARE(e.urls, QStringList(QVector<QString>(e.items, m_b).toList()));
        QCOMPARE(e.uins, QStringList(QVector<QString>(e.items, QStringLiteral("B")).toList()));
    }
    QCOMPARE(order, (QList<int>{Kind::VideoFragment, Kind::Image, Kind::AudioFragment, Kind::Title,
                                Kind::Question, Kind::Film}));
    // Each of the six kinds must total exactly the 3 rows that collection wrote for it.
    for (int kind : qAsConst(order))
        QCOMPARE(counts.value(kind), 3);
}

void TstCollectionReader::laterReadSupersedes_data()
{
    // Batch of the first read in which the second starts; -1: once the first has read everything
    // and handed it on its way, before any of it arrived.
    QTest::addColumn<int>("switchAt");
    // switchAt is compared with batches.size() inside onBatch, so 1 issues the second start from
    // within the callback for the very first batch.
    QTest::newRow("all of the first on its way") << -1;
    QTest::newRow("at the first batch") << 1;
    QTest::newRow("a few batches in") << 4;
}

void TstCollectionReader::laterReadSupersedes()
{
    QFETCH(int, switchAt);
    Received got;
    CollectionReader reader(got.receiver());
    QSignalSpy finished(&reader, &CollectionReader::finished);
    int switchedAfter = -1;
    // The restart happens inside the receiver itself. Because the batch count only grows, it
    // matches switchAt once, and -1 never matches.
    got.onBatch = [&](const Received::Entry &) {
        if (got.batches.size() == switchAt) {
            switchedAfter = got.batches.size();
            reader.start(m_b);
        }
    };
    reader.start(m_a);
    if (switchAt < 0) {
        // The reading thread closes its file when it has sent its last batch; no event runs
        // meanwhile, so every batch of the first read is still waiting to arrive.
        QDeadlineTimer deadline(30000);
        // The first loop waits for the reading thread to open a.db and the second for it to close
        // it again. Yielding runs no events, so no batch is delivered in between.
        while (openHandles(m_a) == 0 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        while (openHandles(m_a) > 0 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QVERIFY(!deadline.hasExpired());
        // Nothing had been received when the second start ran, so every received batch must come
        // from b.db.
        switchedAfter = 0;
        reader.start(m_b);
    }
    QVERIFY(finished.wait());
    QVERIFY(switchedAfter >= 0);
    // Nothing of the first collection after the second was asked for, and only one end.
    for (int i = switchedAfter; i < got.batches.size(); ++i) {
        QVERIFY2(!got.batches.at(i).urls.contains(m_a), qPrintable(QString::number(i)));
    }
    int items = 0;
    for (int i = switchedAfter; i < got.batches.size(); ++i)
        items += got.batches.at(i).items;
    // Six kinds with three rows each from b.db give 18; any leftover a.db item would also have
    // failed the check above.
    QCOMPARE(items, 6 * 3);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toString(), m_b);
    // After the switch, the reader reports the later path as its product.
    QCOMPARE(reader.productUrl(), m_b);
}

void TstCollectionReader::unreadableFile_data()
{
    QTest::addColumn<QByteArray>("content"); // "-": no file
    QTest::addColumn<StoreError>("error");
    QTest::newRow("missing") << QByteArray("-") << StoreError::FileMissing;
    // The file exists but is not a database, so the reader must tell it apart from a missing file.
    QTest::newRow("not a database") << QByteArray(4096, 'x') << StoreError::NotADatabase;
}

void TstCollectionReader::unreadableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(StoreError, error);
    const QString path = m_dir.filePath(QStringLiteral("broken.db"));
    // Removing first keeps a file from an earlier run or row out of the "missing" case.
    QFile::remove(path);
    if (content != "-") {
        // f lives only inside this block, so the file is closed and written before the reader
        // opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Received got;
    CollectionReader reader(got.receiver());
    QSignalSpy finished(&reader, &CollectionReader::finished);
    reader.start(path);
    QVERIFY(finished.wait());
    // The reason once, not once per table.
    QCOMPARE(got.batches.size(), 1);
    QCOMPARE(got.batches.first().error, error);
    // The single batch is empty and flagged last, which lets the receiver end without any table
    // data.
    QCOMPARE(got.batches.first().items, 0);
    QVERIFY(got.batches.first().last);
}

void TstCollectionReader::destroyedWhileReading()
{
    Received got;
    // Made on the heap so it can be deleted while a.db is still being read.
    auto *reader = new CollectionReader(got.receiver());
    reader->start(m_a);
    QTRY_VERIFY(!got.batches.isEmpty());
    // The thread is still reading and batches are on their way; none may arrive at a reader
    // that is gone.
    delete reader;
    const int seen = got.batches.size();
    // Any batch still pending for the deleted reader would be delivered by this event pass, so an
    // unchanged count shows none was.
    QCoreApplication::processEvents();
    QCOMPARE(got.batches.size(), seen);
}

LOVENTA_TEST_MAIN(TstCollectionReader)
#include "tst_collectionreader.moc"
