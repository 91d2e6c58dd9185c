/*
 * Runs the built program and its companion tool as real processes against one prepared settings
 * folder, so the remote control is tested across a true process boundary. initTestCase writes the
 * fixture collection and settings store once, and init and cleanup give each test a fresh
 * RemoteProgram over that same folder. Each test starts the program, reads the port it names on
 * standard error, then talks to it through a RemoteClient, a BusyClient or the tool. Each test
 * that starts a server ends it with "exit" and then checks how the process ended.
 */
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "busyclient.h"
#include "processrun.h"
#include "remote/remoteclient.h"
#include "remoteprogram.h"
#include "testmain.h"

namespace {

// Every socket here and the program's server use IPv4 loopback, so nothing leaves the machine.
const QHostAddress loopback(QHostAddress::LocalHost);

// Runs the tool that sits beside the test binary with "remote" always placed first, so each caller
// passes only the words that follow it.
ProcessRun tool(const QStringList &args)
{
    return runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/loventa-tool"),
                      QStringList{QStringLiteral("remote")} + args);
}

} // namespace

// The real program and the real tool as processes: the program's own settings store holds one
// fixture collection, and the remote control listens on a free port it names on standard error.
class TestRemoteProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exitEndsTheProgramWhileAClientSends();
    void toolPrintsEachReply();
    void toolGivesUpWithoutReply();
    void toolUsage_data();
    void toolUsage();
    void secondCopyStartsWithoutServer();

private:
    // Prepared once in initTestCase and shared by every test; only the program object is remade
    // per test.
    QTemporaryDir m_dir;
    // Made in init and reset in cleanup, so each test gets its own process over the same settings
    // folder.
    std::unique_ptr<RemoteProgram> m_program;
};

void TestRemoteProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // prepare gives an empty text on success, so comparing with an empty QString shows the failure
    // reason in the test log.
    QCOMPARE(RemoteProgram::prepare(m_dir.path()), QString());
}

void TestRemoteProgram::init()
{
    m_program = std::make_unique<RemoteProgram>(m_dir.path());
}

void TestRemoteProgram::cleanup()
{
    m_program.reset();
}

void TestRemoteProgram::exitEndsTheProgramWhileAClientSends()
{
    const quint16 port = m_program->start();
    // Zero means the program said its remote control is off, ended, or named no port within 60 s.
    QVERIFY(port);
    BusyClient busy(port, "video");
    QSignalSpy answered(&busy, &BusyClient::answered);
    busy.start();
    // Waiting for one answer first makes sure "exit" arrives while the busy client is still
    // sending.
    QVERIFY(answered.wait(30000));

    RemoteClient client(port);
    // The reply comes before the program ends, so it is read on the client socket before the exit
    // is checked.
    QCOMPARE(client.request("exit", 10000), std::optional<QByteArray>("server is down ok"));
    QVERIFY2(m_program->process().waitForFinished(30000), "the program did not end");
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
    // At least one "video" was answered before the program went down.
    QVERIFY(busy.replies() > 0);
}

void TestRemoteProgram::toolPrintsEachReply()
{
    const quint16 port = m_program->start();
    QVERIFY(port);
    const QString portText = QString::number(port);
    // Options may sit among the commands. The fixture holds one video, so "video" answers "1/1",
    // the capitalised "Play" is no command and prints an empty line, "search:белка" prints "Done"
    // and "audio" prints "0/0".
    const ProcessRun run =
        tool({QStringLiteral("--port"), portText, QStringLiteral("video"), QStringLiteral("Play"),
              QString::fromUtf8("search:белка"), QStringLiteral("--timeout"), QStringLiteral("5000"),
              QStringLiteral("audio")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QString::fromUtf8("1/1: Видеофрагменты\n\nDone\n0/0: Звуковые фрагменты\n"));
    // Nothing goes to standard error when every command gets a reply, the empty one included.
    QVERIFY(run.err.isEmpty());

    // The tool's own "exit" ends the program, so the test leaves no process running.
    const ProcessRun exit = tool({QStringLiteral("exit"), QStringLiteral("--port"), portText});
    QCOMPARE(exit.exitCode, 0);
    QCOMPARE(exit.out, QByteArray("server is down ok\n"));
    QVERIFY(m_program->process().waitForFinished(30000));
    QCOMPARE(m_program->process().exitCode(), 0);
}

void TestRemoteProgram::toolGivesUpWithoutReply()
{
    // A socket that never answers holds the port.
    QUdpSocket silent;
    // Port 0 lets the system pick a free port; the socket reads datagrams but never answers.
    QVERIFY(silent.bind(loopback, 0));
    const ProcessRun run =
        tool({QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("--port"),
              QString::number(silent.localPort()), QStringLiteral("--timeout"), QStringLiteral("200")});
    // Exit code 1 means a command got no reply within the 200 ms timeout.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("no reply to \"video\""), run.err.constData());
    QTRY_VERIFY(silent.hasPendingDatagrams());
    QCOMPARE(silent.receiveDatagram().data(), QByteArray("video"));
    // The tool stops at the first unanswered command, so "audio" is never sent and exactly one
    // datagram arrives.
    QVERIFY(!silent.hasPendingDatagrams());
}

void TestRemoteProgram::toolUsage_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row is a malformed command line; the tool must reject it before sending anything.
    QTest::newRow("no command") << QStringList{QStringLiteral("--port"), QStringLiteral("5005")};
    QTest::newRow("port without number") << QStringList{QStringLiteral("video"), QStringLiteral("--port")};
    QTest::newRow("port out of range")
        << QStringList{QStringLiteral("video"), QStringLiteral("--port"), QStringLiteral("70000")};
    QTest::newRow("port zero") << QStringList{QStringLiteral("video"), QStringLiteral("--port"),
                                              QStringLiteral("0")};
    QTest::newRow("timeout not a number")
        << QStringList{QStringLiteral("video"), QStringLiteral("--timeout"), QStringLiteral("soon")};
}

void TestRemoteProgram::toolUsage()
{
    QFETCH(QStringList, args);
    const ProcessRun run = tool(args);
    // Exit code 2 marks a usage error, unlike the 1 of a missing reply.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith("usage: loventa-tool remote"));
}

void TestRemoteProgram::secondCopyStartsWithoutServer()
{
    // The port is held as another copy of the program would hold it.
    QUdpSocket first;
    // DontShareAddress keeps the program's own bind on this port from succeeding.
    QVERIFY(first.bind(loopback, 0, QUdpSocket::DontShareAddress));
    // Zero is the expected result here: the program reports its remote control as off instead of
    // naming a port.
    QCOMPARE(m_program->start(QByteArray::number(first.localPort())), quint16(0));
    // The remote control starts once the collection is open and says that it is off; the window
    // goes on without it.
    const QRegularExpressionMatch off = m_program->waitForError(
        QRegularExpression(QStringLiteral("the remote control is off, 127.0.0.1 port %1 cannot be bound")
                               .arg(first.localPort())));
    QVERIFY2(off.hasMatch(), m_program->standardError().constData());
    // The program keeps running without a server.
    QCOMPARE(m_program->process().state(), QProcess::Running);
    // The program never sent anything to the held port.
    QVERIFY(!first.hasPendingDatagrams());
}

LOVENTA_TEST_GUILESS_MAIN(TestRemoteProgram)
#include "tst_remoteprogram.moc"
