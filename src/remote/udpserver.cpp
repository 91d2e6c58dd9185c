#include "remote/udpserver.h"

#include "remote/remotesocket.h"
#include "remote/remotetext.h"

UdpServer::UdpServer(quint16 port, Executor execute, QObject *parent)
    : QObject(parent)
    , m_execute(std::move(execute))
{
    // Runs on the socket's thread: the text is decoded there, the command carried out here.
    auto receive = [this](const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort) {
        Request request{RemoteText::command(datagram), sender, senderPort};
        QMetaObject::invokeMethod(
            this, [this, request] { enqueue(request); }, Qt::QueuedConnection);
    };
    m_socket = new RemoteSocket(receive);
    if (!m_socket->bind(port)) {
        m_error = m_socket->errorString();
        delete m_socket;
        m_socket = nullptr;
        m_closed = true;
        return;
    }
    m_port = m_socket->port();
    m_listening = true;
    m_thread.setObjectName(QStringLiteral("remote control"));
    m_socket->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_socket, &QObject::deleteLater);
    m_thread.start();
}

UdpServer::~UdpServer()
{
    stop();
}

void UdpServer::enqueue(const Request &request)
{
    if (m_closed)
        return;
    m_queue.enqueue(request);
    // A command still running (it entered a nested event loop, which delivered this one) returns
    // first; the loop below then takes this one in its turn.
    if (m_busy)
        return;
    m_busy = true;
    while (!m_closed && !m_queue.isEmpty()) {
        const Request next = m_queue.dequeue();
        reply(next, next.command ? m_execute(*next.command) : RemoteReply());
    }
    m_busy = false;
}

void UdpServer::reply(const Request &request, const RemoteReply &reply)
{
    if (!m_socket || m_closed)
        return;
    const QByteArray bytes = RemoteText::encode(reply.text);
    const bool last = reply.closesServer;
    RemoteSocket *socket = m_socket;
    QMetaObject::invokeMethod(
        socket,
        [socket, bytes, request, last] {
            socket->send(bytes, request.sender, request.senderPort);
            if (last)
                socket->close();
        },
        Qt::QueuedConnection);
    if (last) {
        m_closed = true;
        m_queue.clear();
    }
}

void UdpServer::stop()
{
    m_closed = true;
    m_queue.clear();
    if (!m_thread.isRunning())
        return;
    // Queued behind the replies already made, so that they still go out before the socket closes.
    RemoteSocket *socket = m_socket;
    QMetaObject::invokeMethod(
        socket,
        [socket] {
            socket->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    m_socket = nullptr;
}
