#pragma once

#include <mutex>
#include <thread>

#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Runs a QtTest test object so that a warning or critical message nobody declared with
// QTest::ignoreMessage fails it: a thread-affinity or connection warning is a red test, not noise
// in a log. It sits on top of QtTest's own message handler and passes every message on to it, so
// QtTest still logs each message and still matches its list of declared ones; a message that left
// that list as long as it was is one nobody declared.
//
// A message on the main thread inside a test function fails that function. One from another
// thread fails the function running when the main thread next handles events; one with no test
// function to fail (before the run, after it, or after the last event) makes the exit code
// non-zero and is named on standard error.
//
// The test mains of testmain.h make the gate first thing; there is one at a time.
class WarningGate
{
public:
    WarningGate();
    ~WarningGate();
    Q_DISABLE_COPY_MOVE(WarningGate)

    // Runs the test object's functions as QTest::qExec does.
    void run(QObject *testObject, int argc, char **argv);
    // The number of failed test functions, at least 1 when a warning nobody declared could not
    // fail one.
    int exitCode();

    // While it lives, a warning or critical message that matches the pattern passes the gate,
    // whether it is said or not. It is for what a back-end says now and then and not always (a
    // damaged file's error that GStreamer sometimes loses); a message that is always said is
    // declared with QTest::ignoreMessage, which also fails the test when it does not come.
    class Allowance
    {
    public:
        explicit Allowance(const QRegularExpression &pattern);
        ~Allowance();
        Q_DISABLE_COPY_MOVE(Allowance)

    private:
        QRegularExpression m_pattern;
    };

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
    bool allowed(const QString &message) const;
    void undeclared(const QString &text);
    void failFromOtherThreads();

    std::recursive_mutex m_mutex;
    const std::thread::id m_mainThread;
    // In force outside the run, and QtTest's own while the test functions run.
    QtMessageHandler m_outside = nullptr;
    QtMessageHandler m_testLog = nullptr;
    // Warnings from other threads not yet failed in a test function, and those no test function
    // can fail any more.
    QStringList m_fromOtherThreads;
    QStringList m_unattributed;
    QVector<QRegularExpression> m_allowed;
    int m_failures = 0;
};
