#include <QDir>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "busyclient.h"
#include "collectionfixture.h"
#include "remote/remoteclient.h"

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun tool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(LOVENTA_TOOL), QStringList{QStringLiteral("remote")} + args);
    ToolRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// The real program and the real tool as processes: the program's own settings store holds one
// fixture collection, and the remote control listens on a free port it names on standard error.
class TestRemoteProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void exitEndsTheProgramWhileAClientSends();
    void toolPrintsEachReply();
    void toolGivesUpWithoutReply();
    void toolUsage_data();
    void toolUsage();
    void secondCopyStartsWithoutServer();

private:
    // Starts the program; the port it listens on, or 0.
    quint16 startProgram(const QByteArray &remotePort = "0");

    QTemporaryDir m_dir;
    QProcess m_program;
    QByteArray m_stderr;
};

void TestRemoteProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FixtureCollection c;
    c.product = {QStringLiteral("U1"), QString::fromUtf8("Природа"), {}, {}, {}, {}, {}};
    c.videos = {{QStringLiteral("V1"),
                 QStringLiteral("F1"),
                 QString::fromUtf8("Белка"),
                 QStringLiteral("0:00:00"),
                 QStringLiteral("0:00:04"),
                 QStringLiteral("0:00:04"),
                 {},
                 {}}};
    const QString db = m_dir.filePath(QStringLiteral("one.db"));
    QCOMPARE(writeCollection(db, c), QString());
    // The store the program opens: its name and domain under the configuration folder.
    QDir(m_dir.path()).mkpath(QStringLiteral("config/Tarvinel"));
    QSettings settings(m_dir.filePath(QString::fromUtf8("config/Tarvinel/Ловента.conf")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("settings/prpath/U1"), db);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void TestRemoteProgram::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(10000);
    }
    m_stderr.clear();
}

quint16 TestRemoteProgram::startProgram(const QByteArray &remotePort)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LOVENTA_REMOTE_PORT"), QString::fromLatin1(remotePort));
    m_program.setProcessEnvironment(env);
    m_program.setReadChannel(QProcess::StandardError);
    m_program.start(QStringLiteral(LOVENTA_PROGRAM), QStringList());
    const QRegularExpression listening(QStringLiteral("remote control listens on 127.0.0.1 port (\\d+)"));
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(m_stderr));
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
        if (!m_program.waitForReadyRead(int(deadline.remainingTime())))
            break;
        m_stderr += m_program.readAllStandardError();
    }
    qWarning("the program did not name its port: %s", m_stderr.constData());
    return 0;
}

void TestRemoteProgram::exitEndsTheProgramWhileAClientSends()
{
    const quint16 port = startProgram();
    QVERIFY(port);
    BusyClient busy(port, "video");
    QSignalSpy answered(&busy, &BusyClient::answered);
    busy.start();
    QVERIFY(answered.wait(30000));

    RemoteClient client(port);
    QCOMPARE(client.request("exit", 10000), std::optional<QByteArray>("server is down ok"));
    QVERIFY2(m_program.waitForFinished(30000), "the program did not end");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QVERIFY(busy.replies() > 0);
}

void TestRemoteProgram::toolPrintsEachReply()
{
    const quint16 port = startProgram();
    QVERIFY(port);
    const QString portText = QString::number(port);
    const ToolRun run = tool({QStringLiteral("--port"), portText, QStringLiteral("video"),
                              QStringLiteral("Play"), QString::fromUtf8("search:белка"),
                              QStringLiteral("--timeout"), QStringLiteral("5000"), QStringLiteral("audio")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QString::fromUtf8("1/1: Видеофрагменты\n\nDone\n0/0: Звуковые фрагменты\n"));
    QVERIFY(run.err.isEmpty());

    const ToolRun exit = tool({QStringLiteral("exit"), QStringLiteral("--port"), portText});
    QCOMPARE(exit.exitCode, 0);
    QCOMPARE(exit.out, QByteArray("server is down ok\n"));
    QVERIFY(m_program.waitForFinished(30000));
    QCOMPARE(m_program.exitCode(), 0);
}

void TestRemoteProgram::toolGivesUpWithoutReply()
{
    // A socket that never answers holds the port.
    QUdpSocket silent;
    QVERIFY(silent.bind(loopback, 0));
    const ToolRun run =
        tool({QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("--port"),
              QString::number(silent.localPort()), QStringLiteral("--timeout"), QStringLiteral("200")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("no reply to \"video\""), run.err.constData());
    QTRY_VERIFY(silent.hasPendingDatagrams());
    QCOMPARE(silent.receiveDatagram().data(), QByteArray("video"));
    QVERIFY(!silent.hasPendingDatagrams());
}

void TestRemoteProgram::toolUsage_data()
{
    QTest::addColumn<QStringList>("args");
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
    const ToolRun run = tool(args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith("usage: loventa-tool remote"));
}

void TestRemoteProgram::secondCopyStartsWithoutServer()
{
    QUdpSocket first;
    QVERIFY(first.bind(loopback, 0, QUdpSocket::DontShareAddress));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LOVENTA_REMOTE_PORT"), QString::number(first.localPort()));
    env.insert(QStringLiteral("LOVENTA_QUIT_AFTER_START"), QStringLiteral("1"));
    m_program.setProcessEnvironment(env);
    m_program.start(QStringLiteral(LOVENTA_PROGRAM), QStringList());
    QVERIFY(m_program.waitForFinished(60000));
    QCOMPARE(m_program.exitCode(), 0);
    const QString err = QString::fromUtf8(m_program.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("the remote control is off")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("main window shown")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestRemoteProgram)
#include "tst_remoteprogram.moc"
