#pragma once

#include <functional>
#include <optional>

#include <QHostAddress>
#include <QObject>
#include <QQueue>
#include <QThread>

#include "remote/remotereply.h"

class RemoteSocket;

// The remote control: commands as UDP datagrams on 127.0.0.1, each answered with one datagram to
// its sender. The socket lives on a thread of its own; the commands are carried out on the thread
// this object belongs to (the GUI thread), one at a time in the order they arrived, and neither
// thread ever waits for the other except when stop() joins the socket's thread.
class UdpServer : public QObject
{
    Q_OBJECT
public:
    using Executor = std::function<RemoteReply(const QString &command)>;

    static constexpr quint16 DefaultPort = 5005;

    // Binds 127.0.0.1:port (0 picks a free port) and starts receiving. When the port cannot be
    // bound (another copy of the program holds it) the server is not listening and does nothing.
    UdpServer(quint16 port, Executor execute, QObject *parent = nullptr);
    ~UdpServer() override;

    bool isListening() const { return m_listening; }
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    // Commands received but waiting for the running one to return.
    int pendingCommands() const { return m_queue.size(); }

    // Carries out no further command, sends the replies already made, closes the socket and
    // joins its thread. Safe to call more than once.
    void stop();

private:
    struct Request
    {
        // Empty when the datagram cannot be a command: too long, or not UTF-8.
        std::optional<QString> command;
        QHostAddress sender;
        quint16 senderPort = 0;
    };

    void enqueue(const Request &request);
    void reply(const Request &request, const RemoteReply &reply);

    Executor m_execute;
    QThread m_thread;
    RemoteSocket *m_socket = nullptr;
    QQueue<Request> m_queue;
    quint16 m_port = 0;
    QString m_error;
    bool m_listening = false;
    bool m_busy = false;
    bool m_closed = false;
};
