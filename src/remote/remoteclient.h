#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QUdpSocket>

// The other end of the remote control, for the command-line tool, the tests and the benchmark:
// sends datagrams to the server on 127.0.0.1 and waits for its replies, blocking, without an
// event loop. Datagrams from any other sender are ignored.
class RemoteClient
{
public:
    explicit RemoteClient(quint16 serverPort);

    // False when the client's own socket could not be bound.
    bool isReady() const;
    QString errorString() const;

    bool send(const QByteArray &datagram);
    // The next reply from the server, or nothing after timeoutMs.
    std::optional<QByteArray> receive(int timeoutMs);
    // Sends and waits for the reply.
    std::optional<QByteArray> request(const QByteArray &datagram, int timeoutMs);
    // A reply that has already arrived, without waiting.
    std::optional<QByteArray> takeArrived();
    // Sends every datagram without waiting for replies, taking those that arrive meanwhile, then
    // waits up to timeoutMs for each one still missing. The replies in the order they came.
    QList<QByteArray> sendAll(const QList<QByteArray> &datagrams, int timeoutMs);

private:
    QUdpSocket m_socket;
    quint16 m_serverPort;
    bool m_ready;
};
