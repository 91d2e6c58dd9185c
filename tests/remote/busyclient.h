#pragma once

#include <atomic>

#include <QByteArray>
#include <QThread>

// A client on a thread of its own that keeps sending one command, a new one as soon as a reply
// came or a short while passed without one, until it is stopped: the tests end the program while
// it is busy.
class BusyClient : public QThread
{
    Q_OBJECT
public:
    BusyClient(quint16 port, const QByteArray &command);
    ~BusyClient() override;

    void stop();
    int replies() const { return m_replies; }

signals:
    // The first reply came: the server is known to be busy with this client.
    void answered();

protected:
    void run() override;

private:
    quint16 m_port;
    QByteArray m_command;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_replies{0};
};
