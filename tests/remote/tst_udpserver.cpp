/*
 * Tests a UdpServer on its own. Before each test, init builds a fresh server on an OS-chosen
 * loopback port. Its handler records every command it carries out in m_carriedOut and replies
 * "re:" plus the command, unless a test installs m_handler. Tests reach it through plain
 * QUdpSocket clients, mostly via ask, which sends one datagram and waits for one reply from the
 * server's port. A data table covers how datagrams are cut, decoded or refused; the other tests
 * check binding, per-sender replies, one-at-a-time handling, ordering under bursts, the closing
 * reply and stopping.
 */
#include <optional>

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include "busyclient.h"
#include "offthread.h"
#include "remote/remoteclient.h"
#include "remote/remotesocket.h"
#include "remote/remotetext.h"
#include "remote/udpserver.h"
#include "testmain.h"

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);

bool portIsFree(quint16 port)
{
    QUdpSocket probe;
    // Binding without sharing succeeds only when nothing else holds the port on loopback; the
    // probe closes when it leaves scope, so the check does not keep the port itself.
    return probe.bind(loopback, port, QUdpSocket::DontShareAddress);
}

} // namespace

// The server alone, with commands that echo: what reaches the GUI thread, in which order, and
// what goes back.
class TestUdpServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bindsLoopbackAloneWithoutSharing();
    void secondServerOnTheSamePortIsNotListening();
    void repliesToEachSender();
    void whatADatagramCommands_data();
    void whatADatagramCommands();
    void longReplyIsCutAtCharacterBoundary();
    void oneCommandAtATime();
    void burstIsAnsweredInOrder_data();
    void burstIsAnsweredInOrder();
    void closingReplyGoesOutThenNothingIsCarriedOut();
    void stopWhileAClientSends();

private:
    RemoteReply echo(const QString &command);
    std::optional<QByteArray> ask(QUdpSocket &client, const QByteArray &datagram);

    // Held by pointer so each test gets a new server and cleanup can destroy it, releasing its
    // port before the next test.
    std::unique_ptr<UdpServer> m_server;
    // Commands in the order they reached the handler, used to prove what was or was not carried
    // out.
    QStringList m_carriedOut;
    // Per-test reply override; when null, echo builds the default "re:" reply.
    std::function<RemoteReply(const QString &)> m_handler;
};

void TestUdpServer::init()
{
    m_carriedOut.clear();
    m_handler = nullptr;
    // Port 0 lets the OS pick a free port; the handler captures this, so the server must be gone
    // before the test object, which cleanup ensures.
    m_server = std::make_unique<UdpServer>(0, [this](const QString &command) { return echo(command); });
    QVERIFY2(m_server->isListening(), qPrintable(m_server->errorString()));
    QVERIFY(m_server->port() != 0);
}

void TestUdpServer::cleanup()
{
    m_server.reset();
}

RemoteReply TestUdpServer::echo(const QString &command)
{
    // Recorded before any override runs, so a command whose reply closes the server is still
    // counted.
    m_carriedOut << command;
    if (m_handler)
        return m_handler(command);
    return {QStringLiteral("re:") + command, false};
}

std::optional<QByteArray> TestUdpServer::ask(QUdpSocket &client, const QByteArray &datagram)
{
    // An already bound client is reused, so a second ask from the same socket comes from the same
    // sender port.
    if (client.state() != QAbstractSocket::BoundState && !client.bind(loopback, 0))
        return std::nullopt;
    client.writeDatagram(datagram, loopback, m_server->port());
    // A reply that is already queued needs no wait; otherwise wait up to 10 s for one to arrive.
    if (!client.hasPendingDatagrams()) {
        QSignalSpy arrived(&client, &QUdpSocket::readyRead);
        if (!arrived.wait(10000))
            return std::nullopt;
    }
    const QNetworkDatagram reply = client.receiveDatagram();
    // A datagram from any other port is not taken as the server's reply.
    if (reply.senderPort() != m_server->port())
        return std::nullopt;
    return reply.data();
}

void TestUdpServer::bindsLoopbackAloneWithoutSharing()
{
    const quint16 port = m_server->port();
    QUdpSocket intruder;
    // Neither sharing flags nor the any-address bind can take the port, showing the server bound
    // it exclusively.
    QVERIFY(!intruder.bind(loopback, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(!intruder.bind(QHostAddress(QHostAddress::AnyIPv4), port, QUdpSocket::ShareAddress));
    // Another loopback address is free: the server holds 127.0.0.1 only, not every interface.
    QUdpSocket neighbour;
    QVERIFY(neighbour.bind(QHostAddress(QStringLiteral("127.0.0.2")), port));
}

void TestUdpServer::secondServerOnTheSamePortIsNotListening()
{
    QStringList secondCarriedOut;
    // This handler must never run: the second server failed to bind, so only the first may answer.
    UdpServer second(m_server->port(), [&](const QString &command) {
        secondCarriedOut << command;
        return RemoteReply{};
    });
    QVERIFY(!second.isListening());
    QVERIFY(!second.errorString().isEmpty());
    QUdpSocket client;
    QCOMPARE(ask(client, "video"), std::optional<QByteArray>("re:video"));
    QVERIFY(secondCarriedOut.isEmpty());
}

void TestUdpServer::repliesToEachSender()
{
    QUdpSocket first;
    QUdpSocket second;
    QCOMPARE(ask(first, "one"), std::optional<QByteArray>("re:one"));
    QCOMPARE(ask(second, "two"), std::optional<QByteArray>("re:two"));
    QCOMPARE(ask(first, "three"), std::optional<QByteArray>("re:three"));
    QCOMPARE(m_carriedOut,
             (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
}

void TestUdpServer::whatADatagramCommands_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("carriedOut");
    // The command that reaches the GUI thread, when one does.
    QTest::addColumn<QByteArray>("command");

    const QByteArray search("search:");
    // A two-byte UTF-8 letter, used to place a multi-byte character exactly at or across the
    // 1024-byte limit.
    const QByteArray letter("\xd0\xba");
    // "search:" is 7 bytes, so 7 + 1017 = 1024 bytes, the longest datagram passed through whole.
    QTest::newRow("exactly 1024 bytes")
        << search + QByteArray(1017, 'a') << true << search + QByteArray(1017, 'a');
    QTest::newRow("1024 bytes ending in a whole letter")
        << search + QByteArray(1015, 'a') + letter << true << search + QByteArray(1015, 'a') + letter;
    QTest::newRow("empty datagram") << QByteArray() << true << QByteArray();
    // 7 + 1018 = 1025 bytes; only the first 1024 reach the handler.
    QTest::newRow("1025 bytes: the first 1024")
        << search + QByteArray(1018, 'a') << true << search + QByteArray(1017, 'a');
    // 4 + 1096 = 1100 bytes, cut to "exit" and 1020 spaces, which reaches the handler as that
    // padded text rather than as the bare command.
    QTest::newRow("a command padded past 1024 bytes: no command")
        << QByteArray("exit") + QByteArray(1096, ' ') << true << QByteArray("exit") + QByteArray(1020, ' ');
    QTest::newRow("far too long: the first 1024") << QByteArray(60000, 'x') << true << QByteArray(1024, 'x');
    // 7 + 1016 + 2 = 1025 bytes; byte 1024 is the letter's first byte, so the whole letter is
    // dropped and 1023 bytes remain.
    QTest::newRow("a letter across byte 1024: the letters before it")
        << search + QByteArray(1016, 'a') + letter << true << search + QByteArray(1016, 'a');
    // Invalid UTF-8 is never carried out, and the reply is an empty datagram.
    QTest::newRow("a long datagram, not UTF-8 at its start")
        << QByteArray("\xff") + QByteArray(2000, 'a') << false << QByteArray();
    QTest::newRow("a long run of continuation bytes") << QByteArray(2000, '\x80') << false << QByteArray();
    QTest::newRow("not UTF-8") << QByteArray("vid\xffo") << false << QByteArray();
    QTest::newRow("cut inside a letter") << QByteArray("search:\xd0") << false << QByteArray();
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << QByteArray();
}

void TestUdpServer::whatADatagramCommands()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, carriedOut);
    QFETCH(QByteArray, command);
    QUdpSocket client;
    const std::optional<QByteArray> reply = ask(client, datagram);
    QVERIFY2(reply, "no reply");
    if (carriedOut) {
        QCOMPARE(m_carriedOut, QStringList{QString::fromUtf8(command)});
        QCOMPARE(*reply, QByteArray("re:") + command);
    } else {
        QVERIFY(m_carriedOut.isEmpty());
        QCOMPARE(*reply, QByteArray());
    }
    // Whatever the row, the same client is still answered afterwards.
    QCOMPARE(ask(client, "alive"), std::optional<QByteArray>("re:alive"));
}

void TestUdpServer::longReplyIsCutAtCharacterBoundary()
{
    // The single-byte "a" followed by 40000 two-byte characters puts every character boundary at
    // an odd byte offset, so the cut reply must still decode and be a prefix of the text.
    const QString longText = QStringLiteral("a") + QString(40000, QChar(0x0436));
    m_handler = [&](const QString &) { return RemoteReply{longText, false}; };
    QUdpSocket client;
    const std::optional<QByteArray> reply = ask(client, "long");
    QVERIFY2(reply, "no reply");
    QCOMPARE(reply->size(), RemoteText::MaxDatagramBytes);
    const std::optional<QString> text = RemoteText::decode(*reply);
    QVERIFY(text);
    QVERIFY(longText.startsWith(*text));
}

void TestUdpServer::oneCommandAtATime()
{
    // The first command waits in a nested event loop until the second has arrived; the second
    // must not start inside it.
    QUdpSocket client;
    QVERIFY(client.bind(loopback, 0));
    QStringList events;
    // For "first", the handler sends "second" itself and then spins a nested loop, polling every 1
    // ms until the server has queued it (or 10 s pass); "second" must start only after "end
    // first".
    m_handler = [&](const QString &command) {
        events << QStringLiteral("start ") + command;
        if (command == QLatin1String("first")) {
            client.writeDatagram("second", loopback, m_server->port());
            QEventLoop nested;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &nested, [&] {
                if (m_server->pendingCommands() > 0)
                    nested.quit();
            });
            poll.start(1);
            QTimer::singleShot(10000, &nested, &QEventLoop::quit);
            nested.exec();
        }
        events << QStringLiteral("end ") + command;
        return RemoteReply{command, false};
    };
    client.writeDatagram("first", loopback, m_server->port());
    // QTRY keeps the event loop running until both commands have been handled.
    QTRY_COMPARE(events.size(), 4);
    QCOMPARE(events, (QStringList{QStringLiteral("start first"), QStringLiteral("end first"),
                                  QStringLiteral("start second"), QStringLiteral("end second")}));
    QTRY_COMPARE(client.hasPendingDatagrams(), true);
    QCOMPARE(client.receiveDatagram().data(), QByteArray("first"));
    QTRY_COMPARE(client.hasPendingDatagrams(), true);
    QCOMPARE(client.receiveDatagram().data(), QByteArray("second"));
}

void TestUdpServer::burstIsAnsweredInOrder_data()
{
    QTest::addColumn<int>("bursts");
    QTest::newRow("one burst") << 1;
    // Each reply sent makes room for another command: a long lesson is never cut off.
    QTest::newRow("more over the run than may wait at once") << RemoteSocket::MaxOutstanding / 1000 + 1;
}

void TestUdpServer::burstIsAnsweredInOrder()
{
    QFETCH(int, bursts);
    const quint16 port = m_server->port();
    for (int burst = 0; burst < bursts; ++burst) {
        QList<QByteArray> sent;
        for (int i = 0; i < 1000; ++i)
            sent << QByteArray::number(burst) + QByteArray("c") + QByteArray::number(i);
        QList<QByteArray> replies;
        QVERIFY(offThread([&] { replies = RemoteClient(port).sendAll(sent, 10000); }));
        QVERIFY2(replies.size() == sent.size(),
                 qPrintable(QStringLiteral("burst %1: %2 replies").arg(burst).arg(replies.size())));
        // Replies are compared index by index, so any loss or reordering fails the burst.
        for (int i = 0; i < sent.size(); ++i)
            QCOMPARE(replies.at(i), QByteArray("re:") + sent.at(i));
    }
}

void TestUdpServer::closingReplyGoesOutThenNothingIsCarriedOut()
{
    m_handler = [](const QString &command) {
        // Only "last" asks the server to close after sending its reply.
        return RemoteReply{QStringLiteral("bye"), command == QLatin1String("last")};
    };
    QUdpSocket client;
    QVERIFY(client.bind(loopback, 0));
    // Sent back to back: the second is already on its way when the first closes the server.
    client.writeDatagram("last", loopback, m_server->port());
    client.writeDatagram("later", loopback, m_server->port());
    QTRY_VERIFY(client.hasPendingDatagrams());
    QCOMPARE(client.receiveDatagram().data(), QByteArray("bye"));
    // The port becomes free once the server has closed, which happens after "bye" went out.
    QTRY_VERIFY(portIsFree(m_server->port()));
    // "later" was already sent yet never reached the handler, and no reply came for it.
    QCOMPARE(m_carriedOut, QStringList{QStringLiteral("last")});
    QVERIFY(!client.hasPendingDatagrams());
}

void TestUdpServer::stopWhileAClientSends()
{
    const quint16 port = m_server->port();
    BusyClient client(port, "video");
    QSignalSpy answered(&client, &BusyClient::answered);
    client.start();
    // At least one answer arrived, so the server is mid-traffic when it is stopped.
    QVERIFY(answered.wait(10000));
    m_server->stop();
    const int carriedOut = m_carriedOut.size();
    // The port is free right after stop returns, with no event loop run in between.
    QVERIFY(portIsFree(port));
    // Whatever the client sent meanwhile is not carried out once the server stopped.
    QCoreApplication::processEvents();
    QCOMPARE(m_carriedOut.size(), carriedOut);
    // Stopping an already stopped server is allowed.
    m_server->stop();
}

LOVENTA_TEST_GUILESS_MAIN(TestUdpServer)
#include "tst_udpserver.moc"
