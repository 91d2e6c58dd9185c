/*
 * Runs a program to its end with a given input and collects its exit code and both outputs.
 */
#include "processrun.h"

#include <QProcess>

ProcessRun runProcess(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess process;
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    ProcessRun run;
    // On timeout the result keeps exit code -1 and empty outputs.
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
