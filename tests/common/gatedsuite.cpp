/*
 * A QtTest suite whose test functions each emit, declare or allow messages in one distinct way,
 * including from other threads and after the last test. Declarations go through
 * QTest::ignoreMessage. Allowances are WarningGate::Allowance objects that last only as long as
 * their scope.
 */
#include <thread>

#include <QLoggingCategory>
#include <QRegularExpression>

#include "testmain.h"

namespace {

Q_LOGGING_CATEGORY(lcGated, "loventa.gated")

bool warnOnTheWayOut = false;

// What Qt says when a connection names a signal the sender does not have.
const QRegularExpression
    noSuchSignal(QStringLiteral("^QObject::connect: No such signal QObject::nothing\\(\\)"));

const QRegularExpression sometimesSaid(QStringLiteral("^sometimes said"));

// Connecting by string to a signal QObject lacks makes Qt warn at run time, in the form
// noSuchSignal matches, and no connection is made.
void connectToNothing()
{
    QObject sender;
    QObject::connect(&sender, SIGNAL(nothing()), &sender, SLOT(deleteLater()));
}

} // namespace

// A suite that says things on purpose, a test function for each; tst_warninggate runs it a
// function at a time, as a program of its own, and reads how it ends.
class GatedSuite : public QObject
{
    Q_OBJECT

public:
    // The destructor runs after the last test function, so this warning arrives once testing is
    // over.
    ~GatedSuite() override
    {
        if (warnOnTheWayOut)
            qWarning("a warning on the way out");
    }

private slots:
    void undeclaredWarning() { qWarning("an undeclared warning"); }
    void undeclaredCritical() { qCritical("an undeclared critical message"); }
    void undeclaredCategoryWarning() { qCWarning(lcGated, "an undeclared warning of a category"); }
    void undeclaredInInit() {}
    // init runs before every test function. It speaks only for undeclaredInInit, whose own body
    // says nothing.
    void init()
    {
        if (QTest::currentTestFunction() == QByteArray("undeclaredInInit"))
            qWarning("an undeclared warning in init");
    }
    void declaredWarning()
    {
        QTest::ignoreMessage(QtWarningMsg, "a declared warning");
        qWarning("a declared warning");
    }
    void declaredByPattern()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^a declared, .* warning$")));
        qCWarning(lcGated, "a declared, patterned warning");
    }
    void declaredAnotherText()
    {
        QTest::ignoreMessage(QtWarningMsg, "a declared warning");
        qWarning("another warning");
        qWarning("a declared warning");
    }
    // One ignoreMessage covers one message, so the second copy gets through.
    void declaredOnceSaidTwice()
    {
        QTest::ignoreMessage(QtWarningMsg, "a warning said twice");
        qWarning("a warning said twice");
        qWarning("a warning said twice");
    }
    // The declaration is for a critical message, so the warning with the same text is not covered;
    // the critical message is.
    void declaredAsCriticalSaidAsWarning()
    {
        QTest::ignoreMessage(QtCriticalMsg, "a message");
        qWarning("a message");
        qCritical("a message");
    }
    void allowedAndSaid()
    {
        const WarningGate::Allowance sometimes(sometimesSaid);
        qWarning("sometimes said by a back-end");
    }
    void allowedNotSaid() { const WarningGate::Allowance sometimes(sometimesSaid); }
    // The allowance ends with its block, before the warning is said.
    void allowanceOver()
    {
        {
            const WarningGate::Allowance sometimes(sometimesSaid);
        }
        qWarning("sometimes said by a back-end");
    }
    // QtTest itself fails a function whose declared message never came.
    void declaredNeverSaid() { QTest::ignoreMessage(QtWarningMsg, "a warning nobody says"); }
    void debugAndInfo()
    {
        qDebug("a debug message");
        qInfo("an informational message");
        qCInfo(lcGated, "an informational message of a category");
    }
    void platformNotice() { qWarning("This plugin does not support raise()"); }
    void qtConnectionWarning() { connectToNothing(); }
    void qtConnectionWarningDeclared()
    {
        QTest::ignoreMessage(QtWarningMsg, noSuchSignal);
        connectToNothing();
    }
    // A QObject given a parent on another thread makes Qt warn. processEvents then gives the main
    // thread an event turn.
    void childOnAnotherThread()
    {
        QObject parent;
        std::thread([&parent] { QObject child(&parent); }).join();
        QCoreApplication::processEvents();
    }
    void warningOnAnotherThreadDeclared()
    {
        QTest::ignoreMessage(QtWarningMsg, "a declared warning from a thread");
        std::thread([] { qWarning("a declared warning from a thread"); }).join();
        QCoreApplication::processEvents();
    }
    // This is warningOnAnotherThreadDeclared without the declaration and with no event processing
    // after the thread ends.
    void warningOnAnotherThreadWithNoEventAfter()
    {
        std::thread([] { qWarning("an undeclared warning from a thread"); }).join();
    }
    void warningOnTheWayOut() { warnOnTheWayOut = true; }
};

LOVENTA_TEST_GUILESS_MAIN(GatedSuite)
#include "gatedsuite.moc"
