// From process start to the main window shown with the demo collection open, measured on the
// real program started as a process (offscreen).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    if (!QFile::exists(bin + QStringLiteral("/dbs/demo.db"))) {
        const int made = QProcess::execute(bin + QStringLiteral("/loventa-tool"),
                                           {QStringLiteral("collection"), QStringLiteral("demo"), bin});
        if (made != 0) {
            std::fprintf(stderr, "bench_startup: could not build the demo collection\n");
            return 1;
        }
    }
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("LOVENTA_QUIT_AFTER_START"), QStringLiteral("1"));

    std::vector<double> wall;
    std::vector<double> shown;
    const QRegularExpression report(QStringLiteral("main window shown after (\\d+) ms"));
    for (int run = 0; run < 11; ++run) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        // The demo has two collections; naming one opens it, as a teacher's double-click would.
        p.start(bin + QStringLiteral("/loventa"), {QStringLiteral("LOVENTA-DEMO-PRIRODA")});
        p.waitForFinished(60000);
        const double total = clock.nsecsElapsed() / 1e6;
        const QRegularExpressionMatch m = report.match(QString::fromLocal8Bit(p.readAllStandardError()));
        if (!m.hasMatch() || p.exitCode() != 0) {
            std::fprintf(stderr, "bench_startup: the program did not start (exit code %d)\n", p.exitCode());
            return 1;
        }
        if (run == 0)
            continue; // the first start registers the demo collection and warms the caches
        wall.push_back(total);
        shown.push_back(m.captured(1).toDouble());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(shown.begin(), shown.end());
    std::printf("start to main window shown (inside the program, from main()): median %.0f ms\n",
                shown[shown.size() / 2]);
    std::printf(
        "whole process, start to exit right after showing: median %.0f ms, best %.0f ms (goal: at most "
        "400 ms)\n",
        wall[wall.size() / 2], wall.front());
    return 0;
}
