#pragma once

#include <functional>

#include <QObject>
#include <QQueue>
#include <QString>

class QMediaPlayer;

// Reads the length of media files through the media back-end, a few files at a time. Only
// regular files reach the back-end (a named pipe would block it for ever); a missing or
// unreadable file, or one the back-end does not load within the time limit, is "0:00:00".
class DurationProbe : public QObject
{
    Q_OBJECT
public:
    explicit DurationProbe(QObject *parent = nullptr);
    ~DurationProbe() override;

    // Calls done later, on this thread, with the duration as a time text.
    void probe(const QString &path, std::function<void(const QString &)> done);
    // The same, waiting for the answer; events other than user input are processed meanwhile.
    QString getDurationMedia(const QString &path);

    int pending() const { return m_queue.size() + m_running; }
    void setParallel(int players) { m_parallel = qMax(1, players); }
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

signals:
    // The last pending probe has answered.
    void idle();

private:
    struct Job
    {
        QString path;
        std::function<void(const QString &)> done;
    };
    void startNext();
    void run(Job job);
    void answer(const std::function<void(const QString &)> &done, const QString &duration);

    QQueue<Job> m_queue;
    int m_running = 0;
    int m_parallel = 4;
    int m_timeout = 5000;
};
