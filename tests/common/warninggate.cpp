#include "warninggate.h"

#include <cstdio>

#include <QCoreApplication>
#include <QTest>
#include <QtTest/private/qtestlog_p.h>

namespace {

WarningGate *gate = nullptr;

// The headless platform plugin says so each time a window asks it for something a window system
// would do (raise, size hints, keyboard grabs): a fact of the test machine, not a fault.
bool platformNotice(const QString &message)
{
    return message.startsWith(QLatin1String("This plugin does not support "));
}

} // namespace

WarningGate::WarningGate()
    : m_mainThread(std::this_thread::get_id())
{
    Q_ASSERT(!gate);
    gate = this;
    m_outside = qInstallMessageHandler(&WarningGate::handle);
}

WarningGate::~WarningGate()
{
    qInstallMessageHandler(m_outside);
    gate = nullptr;
}

void WarningGate::run(QObject *testObject, int argc, char **argv)
{
    // QtTest puts its handler in at the start of the run and the one before it back at the end;
    // the gate goes on top of it for the run.
    QTest::qInit(testObject, argc, argv);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_testLog = qInstallMessageHandler(&WarningGate::handle);
    }
    m_failures = QTest::qRun();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        qInstallMessageHandler(m_testLog);
        m_testLog = nullptr;
    }
    QTest::qCleanup();
}

int WarningGate::exitCode()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_unattributed += m_fromOtherThreads;
    m_fromOtherThreads.clear();
    for (const QString &text : qAsConst(m_unattributed))
        std::fprintf(stderr, "FAIL!  : %s\n", qUtf8Printable(text));
    if (m_failures > 0)
        return m_failures;
    return m_unattributed.isEmpty() ? 0 : 1;
}

void WarningGate::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::lock_guard<std::recursive_mutex> lock(gate->m_mutex);
    const bool gated = (type == QtWarningMsg || type == QtCriticalMsg) && !platformNotice(message);
    if (!gate->m_testLog) {
        gate->m_outside(type, context, message);
        if (gated)
            gate->m_unattributed << QStringLiteral(
                                        "a warning outside the test functions that nobody declared: ") +
                                        message;
        return;
    }
    // QtTest takes a message it was told to expect off its list.
    const int expected = QTestLog::unhandledIgnoreMessages();
    gate->m_testLog(type, context, message);
    if (gated && QTestLog::unhandledIgnoreMessages() == expected && !gate->allowed(message))
        gate->undeclared(message);
}

bool WarningGate::allowed(const QString &message) const
{
    for (const QRegularExpression &pattern : m_allowed) {
        if (pattern.match(message).hasMatch())
            return true;
    }
    return false;
}

void WarningGate::undeclared(const QString &message)
{
    if (std::this_thread::get_id() != m_mainThread) {
        m_fromOtherThreads << QStringLiteral("a warning from another thread that nobody declared: ") +
                                  message;
        // Failed on the main thread, in the test function that is running when the event comes.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { gate->failFromOtherThreads(); }, Qt::QueuedConnection);
        return;
    }
    const QString text = QStringLiteral("a warning that nobody declared: ") + message;
    if (QTest::currentTestFunction())
        QTest::qFail(qUtf8Printable(text), "unknown file", 0);
    else
        m_unattributed << text;
}

void WarningGate::failFromOtherThreads()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_testLog || !QTest::currentTestFunction())
        return;
    for (const QString &text : qAsConst(m_fromOtherThreads))
        QTest::qFail(qUtf8Printable(text), "unknown file", 0);
    m_fromOtherThreads.clear();
}

WarningGate::Allowance::Allowance(const QRegularExpression &pattern)
    : m_pattern(pattern)
{
    std::lock_guard<std::recursive_mutex> lock(gate->m_mutex);
    gate->m_allowed << m_pattern;
}

WarningGate::Allowance::~Allowance()
{
    std::lock_guard<std::recursive_mutex> lock(gate->m_mutex);
    gate->m_allowed.removeOne(m_pattern);
}
