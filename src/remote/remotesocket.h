#pragma once

#include <functional>

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QUdpSocket;

// The socket side of the remote control. After binding it moves to the server's own thread, where
// it reads every datagram, hands it on and sends the replies it is given; it never waits for the
// GUI thread.
class RemoteSocket : public QObject
{
    Q_OBJECT
public:
    // Called on the socket's thread with each datagram, cut one byte past the longest command so
    // that a longer datagram still shows as one.
    using Receiver =
        std::function<void(const QByteArray &datagram, const QHostAddress &sender, quint16 port)>;

    // Replies not yet sent beyond which further datagrams are dropped, so that a flood cannot
    // grow the queue without bound.
    static constexpr int MaxOutstanding = 8192;

    explicit RemoteSocket(Receiver receiver, QObject *parent = nullptr);

    // Binds 127.0.0.1:port (0 picks a free port) for this socket alone.
    bool bind(quint16 port);
    quint16 port() const;
    QString errorString() const;

    // The reply to one datagram handed on; on the socket's thread.
    void send(const QByteArray &reply, const QHostAddress &to, quint16 port);
    // Stops receiving; on the socket's thread.
    void close();

private:
    void readPending();

    QUdpSocket *m_socket;
    Receiver m_receiver;
    int m_outstanding = 0;
    bool m_receiveErrorLogged = false;
    bool m_sendErrorLogged = false;
    bool m_floodLogged = false;
};
