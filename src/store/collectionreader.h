#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "store/storeresult.h"

class QStandardItem;
class QThread;

// Reads the content of one collection into library items on a thread of its own, with its own
// connection, and hands the items over on this object's thread in batches.
//
// Opening a large collection therefore never processes events in the middle of filling the
// lists: whatever the presenter does meanwhile (search, switch sections, open the about window,
// open another collection) runs between two whole batches and sees the lists as they are. Each
// start() begins a new generation; a read it supersedes is told to stop, and batches of it still
// on their way are dropped (and their items freed) instead of being delivered.
//
// Tables are read in the order the library fills its sections: video fragments, images, audio
// fragments, titles, questions, films.
class CollectionReader : public QObject
{
    Q_OBJECT
public:
    struct Batch
    {
        int kind = 0;                 // kind of the table's items (role 41)
        QList<QStandardItem *> items; // the receiver owns them
        bool last = false;            // the table is done (this batch may be empty)
        StoreStatus status;           // on the last batch: why the table stopped short, if it did
    };
    // Called on this object's thread with each batch of the current generation.
    using Receiver = std::function<void(const Batch &batch)>;

    explicit CollectionReader(Receiver receiver, QObject *parent = nullptr);
    ~CollectionReader() override; // stops the reads and waits for their threads

    // Starts reading the collection file at productUrl; a read in progress is superseded.
    void start(const QString &productUrl);
    // Supersedes the read in progress without starting another.
    void cancel();
    bool isReading() const { return m_reading; }
    QString productUrl() const { return m_productUrl; }

    // How long the reader gathers items before it hands a batch over; the first batch of a
    // table goes as soon as it has a row, so the lists fill while the presenter watches.
    static constexpr int batchMilliseconds = 40;

signals:
    // Every table of the current read has been delivered.
    void finished(const QString &productUrl);

private:
    struct Job;
    void deliver(quint64 generation, Batch &batch, bool end);
    static void run(CollectionReader *reader, quint64 generation, std::shared_ptr<Job> job);
    void reap();

    Receiver m_receiver;
    quint64 m_generation = 0;
    bool m_reading = false;
    QString m_productUrl;
    std::shared_ptr<Job> m_job;
    std::vector<QThread *> m_threads;
};
