#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// The real program started as a process, headless, its settings store in a folder of its own that
// names one collection, its remote control on a free port that it names on standard error.
class RemoteProgram
{
public:
    // Writes below dir a collection "Природа" of one video fragment "Белка" and the settings
    // store that registers it; an empty text or the reason it failed.
    static QString prepare(const QString &dir);

    explicit RemoteProgram(const QString &dir);
    ~RemoteProgram();

    // Starts the program with the given remote port ("0" for any free one) and more environment;
    // the port it names, or 0 when it said its remote control is off, ended or 60 s passed.
    quint16 start(const QByteArray &remotePort = "0",
                  const QProcessEnvironment &more = QProcessEnvironment());
    QProcess &process() { return m_process; }
    // Everything the program wrote to standard error so far.
    QByteArray standardError();
    // Waits until the program has written a line matching pattern to standard error; the match,
    // or none when the program ended or timeoutMs passed first.
    QRegularExpressionMatch waitForError(const QRegularExpression &pattern, int timeoutMs = 60000);

private:
    QString m_dir;
    QProcess m_process;
    QByteArray m_stderr;
};
