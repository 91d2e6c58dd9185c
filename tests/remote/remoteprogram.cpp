/*
 * Prepares and runs the program for remote-control tests. prepare writes a one-video collection
 * into a folder, along with a settings file that points at it. start then launches the program
 * with that folder's config directory as its configuration home and the remote port in its
 * environment. It waits on the error output for the line that tells where the remote control
 * listens. All error output read is kept, so each later wait matches against everything the
 * program has written so far. A program still running when the object is destroyed is killed.
 */
#include "remoteprogram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>

#include "collectionfixture.h"

QString RemoteProgram::prepare(const QString &dir)
{
    FixtureCollection collection;
    collection.product = {QStringLiteral("U1"), QString::fromUtf8("Природа"), {}, {}, {}, {}, {}};
    collection.videos = {{QStringLiteral("V1"),
                          QStringLiteral("F1"),
                          QString::fromUtf8("Белка"),
                          QStringLiteral("0:00:00"),
                          QStringLiteral("0:00:04"),
                          QStringLiteral("0:00:04"),
                          {},
                          {}}};
    const QString db = dir + QStringLiteral("/collection.db");
    const QString error = writeCollection(db, collection);
    if (!error.isEmpty())
        return error;
    // The store the program opens: its domain and name under the configuration folder.
    QDir(dir).mkpath(QStringLiteral("config/Tarvinel"));
    QSettings settings(dir + QString::fromUtf8("/config/Tarvinel/Ловента.conf"), QSettings::IniFormat);
    // The key joins the product's Uin to the path, "settings/prpath/U1" here, so the program finds
    // the collection by its product.
    settings.setValue(QStringLiteral("settings/prpath/") + collection.product.Uin, db);
    settings.sync();
    return settings.status() == QSettings::NoError ? QString() : QStringLiteral("cannot write the settings");
}

RemoteProgram::RemoteProgram(const QString &dir)
    : m_dir(dir)
{
}

RemoteProgram::~RemoteProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // The wait is bounded, so destruction cannot hang on a program that does not end.
        m_process.waitForFinished(10000);
    }
}

quint16 RemoteProgram::start(const QByteArray &remotePort, const QProcessEnvironment &more)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("LOVENTA_REMOTE_PORT"), QString::fromLatin1(remotePort));
    // The extra variables are inserted last, so they override any set above, the port included.
    env.insert(more);
    m_process.setProcessEnvironment(env);
    m_process.setReadChannel(QProcess::StandardError);
    // Beside the test and benchmark executables in the build.
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loventa"), QStringList());
    // The remote control starts once the collection is open, and says where it listens or that
    // it is off.
    const QRegularExpressionMatch remote = waitForError(
        QRegularExpression(QStringLiteral("remote control (listens on 127.0.0.1 port (\\d+)|is off)")));
    return quint16(remote.captured(2).toUInt());
}

QRegularExpressionMatch RemoteProgram::waitForError(const QRegularExpression &pattern, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The whole error output collected so far is matched, so a line written before this call
        // is still found.
        const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(standardError()));
        if (m.hasMatch() || deadline.hasExpired())
            return m;
        // What an ended program wrote last is read once more.
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            return pattern.match(QString::fromUtf8(standardError()));
    }
}

QByteArray RemoteProgram::standardError()
{
    // Reading takes bytes out of the process, so they are appended to m_stderr to stay available
    // to every later match.
    m_stderr += m_process.readAllStandardError();
    return m_stderr;
}
