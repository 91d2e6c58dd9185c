/*
 * Sends each remote-control command as one UTF-8 datagram through a RemoteClient on the chosen
 * port and prints each reply on its own line. It stops with exit code 1 at the first command that
 * gets no reply in time.
 */
#include <cstdio>

#include <QStringList>

#include "commands.h"
#include "remote/remoteclient.h"
#include "remote/remotetext.h"
#include "remote/udpserver.h"

namespace {

int usage()
{
    std::fputs("usage: loventa-tool remote COMMAND... [--port N] [--timeout MS]\n", stderr);
    return 2;
}

// Rejects any text toUInt cannot read and any value above max; *value is set even when the result
// is false.
bool parseNumber(const QString &text, uint max, uint *value)
{
    bool ok = false;
    *value = text.toUInt(&ok);
    return ok && *value <= max;
}

} // namespace

int runRemoteCommand(const QStringList &args)
{
    uint port = UdpServer::DefaultPort;
    uint timeout = 2000;
    QStringList commands;
    // Options may stand anywhere, and every other word is a command kept in order. Example:
    // `remote a --port 5000 b` sends a, then b, to port 5000. The port must be 1 to 65535 and the
    // timeout 0 to 3600000 ms.
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--port") || arg == QLatin1String("--timeout")) {
            const bool isPort = arg == QLatin1String("--port");
            if (i + 1 >= args.size() ||
                !parseNumber(args.at(++i), isPort ? 65535 : 3600000, isPort ? &port : &timeout) ||
                (isPort && port == 0))
                return usage();
        } else {
            commands << arg;
        }
    }
    if (commands.isEmpty())
        return usage();

    RemoteClient client{quint16(port)};
    if (!client.isReady()) {
        std::fprintf(stderr, "loventa-tool remote: %s\n", qPrintable(client.errorString()));
        return 1;
    }
    for (const QString &command : qAsConst(commands)) {
        const QByteArray datagram = command.toUtf8();
        // The warning does not stop the command: it is still sent and its reply awaited.
        if (datagram.size() > RemoteText::MaxCommandBytes)
            std::fprintf(stderr, "loventa-tool remote: a command longer than %d bytes is never carried out\n",
                         RemoteText::MaxCommandBytes);
        const std::optional<QByteArray> reply = client.request(datagram, int(timeout));
        if (!reply) {
            std::fprintf(stderr,
                         "loventa-tool remote: no reply to \"%s\" from 127.0.0.1 port %u within %u ms\n",
                         qPrintable(command), port, timeout);
            return 1;
        }
        std::fwrite(reply->constData(), 1, size_t(reply->size()), stdout);
        std::fputc('\n', stdout);
        // Flushed after each reply so replies show up as they arrive, not when the tool exits.
        std::fflush(stdout);
    }
    return 0;
}
