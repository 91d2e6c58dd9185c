/*
 * A blocking client for the remote-control server, on a loopback UDP socket bound to a free port.
 * send writes one datagram to the server's port. takeArrived drains the socket until it finds a
 * datagram from that port and drops all others. receive repeats takeArrived until a deadline,
 * waiting for readyRead in between. request and sendAll combine sending and receiving.
 */
#include "remote/remoteclient.h"

#include <QDeadlineTimer>

RemoteClient::RemoteClient(quint16 serverPort)
    : m_serverPort(serverPort)
{
    m_ready = m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    // Replies to a burst arrive faster than a busy reader takes them; the system may grant less.
    if (m_ready)
        m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 22);
}

bool RemoteClient::isReady() const
{
    return m_ready;
}

QString RemoteClient::errorString() const
{
    return m_socket.errorString();
}

bool RemoteClient::send(const QByteArray &datagram)
{
    return m_socket.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_serverPort) ==
           datagram.size();
}

std::optional<QByteArray> RemoteClient::takeArrived()
{
    const QHostAddress server(QHostAddress::LocalHost);
    while (m_socket.hasPendingDatagrams()) {
        // pendingDatagramSize can be -1, which qMax turns into an empty buffer; the count the read
        // returns then sets the final size.
        QByteArray data(int(qMax<qint64>(m_socket.pendingDatagramSize(), 0)), Qt::Uninitialized);
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 read = m_socket.readDatagram(data.data(), data.size(), &from, &fromPort);
        if (read < 0)
            return std::nullopt;
        if (from.isEqual(server) && fromPort == m_serverPort) {
            data.truncate(int(read));
            return data;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> RemoteClient::receive(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (std::optional<QByteArray> reply = takeArrived())
            return reply;
        const int left = int(deadline.remainingTime());
        // A negative timeoutMs gives a timer that never expires, whose remaining time is -1, so
        // the loop checks once and returns.
        if (left <= 0 || !m_socket.waitForReadyRead(left)) {
            // The last wait may have ended just as the reply came.
            return takeArrived();
        }
    }
}

std::optional<QByteArray> RemoteClient::request(const QByteArray &datagram, int timeoutMs)
{
    if (!send(datagram))
        return std::nullopt;
    return receive(timeoutMs);
}

QList<QByteArray> RemoteClient::sendAll(const QList<QByteArray> &datagrams, int timeoutMs)
{
    QList<QByteArray> replies;
    for (const QByteArray &datagram : datagrams) {
        send(datagram);
        // Reading while sending keeps the replies from piling up past what the socket holds.
        while (std::optional<QByteArray> reply = takeArrived())
            replies << *reply;
    }
    // Stops at the first timeout, so a lost reply ends the wait after one timeoutMs rather than
    // one for each missing reply.
    while (replies.size() < datagrams.size()) {
        std::optional<QByteArray> reply = receive(timeoutMs);
        if (!reply)
            break;
        replies << *reply;
    }
    return replies;
}
