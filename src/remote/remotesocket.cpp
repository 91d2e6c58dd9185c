#include "remote/remotesocket.h"

#include <QUdpSocket>

#include "remote/remotelog.h"
#include "remote/remotetext.h"

RemoteSocket::RemoteSocket(Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
    , m_receiver(std::move(receiver))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &RemoteSocket::readPending);
}

bool RemoteSocket::bind(quint16 port)
{
    // Loopback only, and never shared: on Linux two UDP sockets that allow reuse would split the
    // commands between two programs.
    if (!m_socket->bind(QHostAddress(QHostAddress::LocalHost), port, QUdpSocket::DontShareAddress))
        return false;
    // A burst of commands waits here while the GUI thread is busy; the system may grant less.
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
    return true;
}

quint16 RemoteSocket::port() const
{
    return m_socket->localPort();
}

QString RemoteSocket::errorString() const
{
    return m_socket->errorString();
}

void RemoteSocket::readPending()
{
    char buffer[RemoteText::MaxCommandBytes + 1];
    while (m_socket->state() == QAbstractSocket::BoundState && m_socket->hasPendingDatagrams()) {
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = m_socket->readDatagram(buffer, sizeof buffer, &sender, &senderPort);
        if (read < 0) {
            // A failed read loses that datagram only; the server goes on.
            if (!m_receiveErrorLogged)
                qCWarning(lcRemote, "the remote control could not read a datagram: %s",
                          qUtf8Printable(m_socket->errorString()));
            m_receiveErrorLogged = true;
            return;
        }
        if (m_outstanding >= MaxOutstanding) {
            if (!m_floodLogged)
                qCWarning(lcRemote, "the remote control drops datagrams: %d commands wait already",
                          m_outstanding);
            m_floodLogged = true;
            continue;
        }
        ++m_outstanding;
        m_receiver(QByteArray(buffer, int(read)), sender, senderPort);
    }
}

void RemoteSocket::send(const QByteArray &reply, const QHostAddress &to, quint16 port)
{
    --m_outstanding;
    if (m_socket->state() != QAbstractSocket::BoundState)
        return;
    if (m_socket->writeDatagram(reply, to, port) < 0) {
        if (!m_sendErrorLogged)
            qCWarning(lcRemote, "the remote control could not send a reply: %s",
                      qUtf8Printable(m_socket->errorString()));
        m_sendErrorLogged = true;
    }
}

void RemoteSocket::close()
{
    m_socket->close();
}
