#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a program run to its end by a test gave back.
struct ProcessRun
{
    // -1 when the program crashed or did not end within the wait.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with args, input on its standard input, and waits at most 30 s for it to end.
ProcessRun runProcess(const QString &program, const QStringList &args,
                      const QByteArray &input = QByteArray());
