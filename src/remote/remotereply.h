#pragma once

#include <QString>

// What carrying out one remote command gives back to the server.
struct RemoteReply
{
    // Sent as UTF-8; empty for a command that is not known.
    QString text;
    // The server answers this command and then closes: later datagrams get nothing.
    bool closesServer = false;
};
