/*
 * Checks the warning gate from outside by running the separate gatedsuite executable once per row,
 * with one test function name as its only argument. The function names are the rows' inputs; what
 * each one says is decided inside that executable. stdout and stderr are joined, and each row
 * checks three things: the run ended with a real exit code, the exit code is zero exactly when the
 * row should pass, and the joined output contains the expected text.
 */
#include "processrun.h"
#include "testmain.h"

// The gate every suite runs under, tried on a suite that says things on purpose: a warning or
// critical message nobody declared with QTest::ignoreMessage fails it, wherever it is said, and
// QtTest's own declarations work as before.
class TestWarningGate : public QObject
{
    Q_OBJECT

private slots:
    void gate_data();
    void gate();
};

void TestWarningGate::gate_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("said"); // in what the suite writes, when not empty

    // %1 is the function and %2 the message. The two-argument arg() fills both in one pass, so a %
    // inside the message is never substituted.
    const QString failed = QStringLiteral("FAIL!  : GatedSuite::%1() a warning that nobody declared: %2");
    QTest::newRow("warning") << "undeclaredWarning" << false
                             << failed.arg(QStringLiteral("undeclaredWarning"),
                                           QStringLiteral("an undeclared warning"));
    QTest::newRow("critical message")
        << "undeclaredCritical" << false
        << failed.arg(QStringLiteral("undeclaredCritical"), QStringLiteral("an undeclared critical message"));
    // Some rows expect only a fragment, so they do not pin down the exact format of the failure
    // line.
    QTest::newRow("warning of a category")
        << "undeclaredCategoryWarning" << false << QStringLiteral("an undeclared warning of a category");
    QTest::newRow("warning in init") << "undeclaredInInit" << false
                                     << failed.arg(QStringLiteral("undeclaredInInit"),
                                                   QStringLiteral("an undeclared warning in init"));
    // This runs the same function as the "warning" row but checks that QtTest's own QWARN line
    // still appears next to the failure.
    QTest::newRow("still logged by QtTest")
        << "undeclaredWarning" << false
        << QStringLiteral("QWARN  : GatedSuite::undeclaredWarning() an undeclared warning");
    QTest::newRow("declared") << "declaredWarning" << true << QString();
    QTest::newRow("declared by a pattern") << "declaredByPattern" << true << QString();
    QTest::newRow("another text than declared")
        << "declaredAnotherText" << false
        << failed.arg(QStringLiteral("declaredAnotherText"), QStringLiteral("another warning"));
    QTest::newRow("declared once, said twice")
        << "declaredOnceSaidTwice" << false << QStringLiteral("a warning said twice");
    QTest::newRow("declared as critical, said as a warning")
        << "declaredAsCriticalSaidAsWarning" << false
        << failed.arg(QStringLiteral("declaredAsCriticalSaidAsWarning"), QStringLiteral("a message"));
    QTest::newRow("allowed and said") << "allowedAndSaid" << true << QString();
    QTest::newRow("allowed, not said") << "allowedNotSaid" << true << QString();
    QTest::newRow("said after the allowance")
        << "allowanceOver" << false
        << failed.arg(QStringLiteral("allowanceOver"), QStringLiteral("sometimes said by a back-end"));
    QTest::newRow("declared, never said")
        << "declaredNeverSaid" << false
        << QStringLiteral("Did not receive message: \"a warning nobody says\"");
    QTest::newRow("debug and information") << "debugAndInfo" << true << QString();
    QTest::newRow("platform notice") << "platformNotice" << true << QString();
    QTest::newRow("Qt's connection warning")
        << "qtConnectionWarning" << false
        << QStringLiteral("QObject::connect: No such signal QObject::nothing()");
    QTest::newRow("Qt's connection warning, declared") << "qtConnectionWarningDeclared" << true << QString();
    QTest::newRow("child made on another thread")
        << "childOnAnotherThread" << false
        << QStringLiteral(
               "FAIL!  : GatedSuite::childOnAnotherThread() a warning from another thread that nobody "
               "declared: QObject: Cannot create children for a parent that is in a different thread.");
    QTest::newRow("declared, said on another thread")
        << "warningOnAnotherThreadDeclared" << true << QString();
    // Failures reported outside any test function carry no "GatedSuite::name()" part.
    QTest::newRow("another thread, no event after it")
        << "warningOnAnotherThreadWithNoEventAfter" << false
        << QStringLiteral(
               "FAIL!  : a warning from another thread that nobody declared: an undeclared warning from a "
               "thread");
    QTest::newRow("on the way out")
        << "warningOnTheWayOut" << false
        << QStringLiteral(
               "FAIL!  : a warning outside the test functions that nobody declared: a warning on the way "
               "out");
}

void TestWarningGate::gate()
{
    QFETCH(QString, function);
    QFETCH(bool, passes);
    QFETCH(QString, said);

    const ProcessRun run = runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/gatedsuite"),
                                      QStringList{function});
    // Out and err are joined so that the expected text is found whichever stream it went to.
    const QString output = QString::fromUtf8(run.out + run.err);
    QVERIFY2(run.exitCode != -1, qPrintable(output));
    QVERIFY2(passes == (run.exitCode == 0), qPrintable(output));
    // An empty expected text is contained in any output, so those rows check only the exit code.
    QVERIFY2(output.contains(said), qPrintable(output));
}

LOVENTA_TEST_GUILESS_MAIN(TestWarningGate)
#include "tst_warninggate.moc"
