#pragma once

#include <functional>

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>

class ProbeWorker;

// Reads the length of media files through the media back-end, a few files at a time, on a
// thread of its own: loading a file and releasing its player take the back-end tens of
// milliseconds each, which the window must not wait for. Only regular files reach the back-end
// (a named pipe would block it for ever); a missing or unreadable file, or one the back-end does
// not load within the time limit, is "0:00:00", and so is a picture, without asking the back-end.
// Qt's registry of media services is not guarded against two threads: the window's own player is
// made once at start-up, and further players belong on the probe's thread.
class DurationProbe : public QObject
{
    Q_OBJECT
public:
    explicit DurationProbe(QObject *parent = nullptr);
    ~DurationProbe() override;

    // Calls done later, on this object's thread, with the duration as a time text.
    void probe(const QString &path, std::function<void(const QString &)> done);
    // The same, waiting for the answer; events other than user input are processed meanwhile.
    QString getDurationMedia(const QString &path);

    int pending() const { return m_waiting.size(); }
    void setParallel(int players);
    void setTimeout(int milliseconds);

signals:
    // The last pending probe has answered.
    void idle();

private:
    void send(const QString &path, std::function<void(const QString &)> done, bool first);
    void answered(quint64 id, const QString &duration);

    QThread m_thread;
    ProbeWorker *m_worker;
    QHash<quint64, std::function<void(const QString &)>> m_waiting;
    quint64 m_next = 0;
};
