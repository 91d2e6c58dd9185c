#pragma once

#include <QtTest>

#include "warninggate.h"

// The mains of the test suites, in place of QtTest's QTEST_MAIN, QTEST_GUILESS_MAIN and
// QTEST_APPLESS_MAIN: the same application objects, with the test object run under the warning
// gate, so that a warning nobody declared with QTest::ignoreMessage fails the suite. The
// application and the test object end before the exit code is taken, so what they say on the
// way out counts too.

#if defined(QT_WIDGETS_LIB)
#define LOVENTA_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#define LOVENTA_TEST_APPLICATION QGuiApplication
#else
#define LOVENTA_TEST_APPLICATION QCoreApplication
#endif

#define LOVENTA_TEST_MAIN_WITH(TestObject, Application)                                                      \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        WarningGate gate;                                                                                    \
        {                                                                                                    \
            QTest::Internal::callInitMain<TestObject>();                                                     \
            Application app(argc, argv);                                                                     \
            QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                           \
            TestObject tc;                                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            gate.run(&tc, argc, argv);                                                                       \
        }                                                                                                    \
        return gate.exitCode();                                                                              \
    }

#define LOVENTA_TEST_MAIN(TestObject) LOVENTA_TEST_MAIN_WITH(TestObject, LOVENTA_TEST_APPLICATION)
#define LOVENTA_TEST_GUILESS_MAIN(TestObject) LOVENTA_TEST_MAIN_WITH(TestObject, QCoreApplication)
#define LOVENTA_TEST_APPLESS_MAIN(TestObject)                                                                \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        WarningGate gate;                                                                                    \
        {                                                                                                    \
            TestObject tc;                                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            gate.run(&tc, argc, argv);                                                                       \
        }                                                                                                    \
        return gate.exitCode();                                                                              \
    }
