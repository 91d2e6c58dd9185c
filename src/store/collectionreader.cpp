/*
 * Reads one collection on a worker thread and hands its items back to the reader's own thread.
 * start() supersedes any earlier read by raising the generation and setting the old job's stop
 * flag. It then launches run() on a new QThread, which reads the product row and then each table
 * in tableOrder. run() posts Parcels through queued calls to deliver(), which passes only
 * current-generation batches to the receiver and emits finished after the ending batch. Finished
 * threads are deleted by reap(), and the destructor waits for any still running.
 */
#include "store/collectionreader.h"

#include <iterator>

#include <QElapsedTimer>
#include <QStandardItem>
#include <QThread>

#include "store/itemroles.h"
#include "store/newdb_orm.h"
#include "store/rowloaders.h"

// Shared by the reader and its worker thread: the thread keeps it alive after the reader drops it,
// and the atomic stop flag is set on the GUI thread while the worker polls it.
struct CollectionReader::Job
{
    QString productUrl;
    std::atomic_bool stop{false};
};

namespace {

// The order the library fills its sections in.
const int tableOrder[] = {Kind::VideoFragment, Kind::Image,    Kind::AudioFragment,
                          Kind::Title,         Kind::Question, Kind::Film};

// A batch on its way to the GUI thread owns its items; one that is dropped on the way (its read
// was superseded, or the reader is gone) frees them.
struct Parcel
{
    CollectionReader::Batch batch;
    bool end = false; // the read has nothing more to hand over
    // deliver() empties the list of a delivered batch, so only stale or undelivered parcels free
    // anything here.
    ~Parcel() { qDeleteAll(batch.items); }
};

// Failures that concern the whole file rather than one table: reading on would only repeat them.
bool wholeFileFailed(const StoreStatus &status)
{
    switch (status.error) {
    case StoreError::NoDatabase:
    case StoreError::FileMissing:
    case StoreError::NotADatabase:
        return true;
    default:
        return false;
    }
}

} // namespace

CollectionReader::CollectionReader(Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
{
}

// The stop flag is set before waiting, so a running read quits at its next row or table instead of
// finishing the file; threads already reaped are no longer in the list.
CollectionReader::~CollectionReader()
{
    cancel();
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void CollectionReader::start(const QString &productUrl)
{
    // Raising the generation here makes every batch the old read still has queued fail the check
    // in deliver().
    cancel();
    m_reading = true;
    m_productUrl = productUrl;
    m_job = std::make_shared<Job>();
    m_job->productUrl = productUrl;
    const quint64 generation = m_generation;
    const std::shared_ptr<Job> job = m_job;
    // The generation and the job are captured by value, so this thread keeps its own stamp and its
    // own stop flag even after later starts.
    QThread *thread = QThread::create([this, generation, job] { run(this, generation, job); });
    // Finished threads are deleted on this object's thread; a thread cannot delete itself.
    connect(thread, &QThread::finished, this, &CollectionReader::reap);
    m_threads.push_back(thread);
    thread->start();
}

void CollectionReader::cancel()
{
    ++m_generation;
    m_reading = false;
    if (m_job)
        m_job->stop = true;
    m_job.reset();
}

// A finished thread's wait() returns at once; it only makes the deletion certain to follow the
// thread's end.
void CollectionReader::reap()
{
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if ((*it)->isFinished()) {
            (*it)->wait();
            delete *it;
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

void CollectionReader::deliver(quint64 generation, Batch &batch, bool end)
{
    // A superseded batch is dropped here and its Parcel frees the items when the queued call is
    // destroyed.
    if (generation != m_generation)
        return;
    if (m_receiver)
        m_receiver(batch);
    else
        qDeleteAll(batch.items);
    batch.items.clear(); // the receiver owns them now
    // The receiver may have started another read meanwhile.
    if (end && generation == m_generation) {
        m_reading = false;
        m_job.reset();
        emit finished(m_productUrl);
    }
}

void CollectionReader::run(CollectionReader *reader, quint64 generation, std::shared_ptr<Job> job)
{
    NewDB_ORM db(job->productUrl);
    // Each batch rides in a shared Parcel, so if the queued call never runs (for example, the
    // reader is destroyed first), its items are still freed.
    const auto post = [&](Batch &&batch, bool end) {
        auto parcel = std::make_shared<Parcel>();
        parcel->batch = std::move(batch);
        parcel->end = end;
        QMetaObject::invokeMethod(
            reader, [reader, generation, parcel] { reader->deliver(generation, parcel->batch, parcel->end); },
            Qt::QueuedConnection);
    };

    // The product row is read first because every table loader takes its Uin.
    const StoreResult<ProductRow> product = db.product();
    if (wholeFileFailed(product.status)) {
        // A file that cannot be read at all gets one empty, ending batch carrying the failure
        // status.
        post({tableOrder[0], {}, true, product.status}, true);
        return;
    }
    LoadHooks hooks;
    // Lets the loader check before each row whether the read has been superseded.
    hooks.beforeRow = [&job] { return !job->stop; };
    for (int kind : tableOrder) {
        if (job->stop)
            return;
        QList<QStandardItem *> gathered;
        bool sent = false;
        QElapsedTimer clock;
        clock.start();
        const ItemSink sink = [&](QStandardItem *item) {
            gathered << item;
            // The first row of a table goes out alone; later rows gather until 40 ms have passed
            // since the last post. With rows at 0, 10, 30 and 50 ms, the row at 0 goes at once and
            // the rows at 10, 30 and 50 go together at 50.
            if (!sent || clock.elapsed() >= batchMilliseconds) {
                post({kind, gathered, false, {}}, false);
                gathered.clear();
                sent = true;
                clock.restart();
            }
        };
        const StoreResult<int> read = rowLoader(kind)(db, sink, product.value.Uin, job->productUrl, hooks);
        if (read.status.error == StoreError::Cancelled) {
            // Rows gathered but not yet posted are freed here; a cancelled read posts nothing
            // more.
            qDeleteAll(gathered);
            return;
        }
        // A failure confined to one table travels in that table's last batch while reading
        // continues; only the final table or a whole-file failure ends the read.
        const bool end = kind == tableOrder[std::size(tableOrder) - 1] || wholeFileFailed(read.status);
        post({kind, gathered, true, read.status}, end);
        if (end)
            return;
    }
}
