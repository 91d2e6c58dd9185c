/*
 * Keeps one client sending its command until stopped, signals the first reply, and stops and joins
 * the thread on destruction.
 */
#include "busyclient.h"

#include "remote/remoteclient.h"

BusyClient::BusyClient(quint16 port, const QByteArray &command)
    : m_port(port)
    , m_command(command)
{
}

BusyClient::~BusyClient()
{
    stop();
    wait();
}

void BusyClient::stop()
{
    m_stop = true;
}

void BusyClient::run()
{
    RemoteClient client(m_port);
    while (!m_stop) {
        client.send(m_command);
        if (client.receive(20) && ++m_replies == 1)
            emit answered();
    }
}
