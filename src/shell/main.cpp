#include <cstdio>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include "morph/morphanalyzer.h"
#include "shell/loventaapp.h"
#include "store/settingskeys.h"

namespace {

// The analyser loads before the application object exists, so the program's folder comes from
// the running executable itself.
QString executableDir(const char *argv0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return QFileInfo(target.isEmpty() ? QString::fromLocal8Bit(argv0) : target).absolutePath();
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    const QString appDir = executableDir(argv[0]);
    QString morphError;
    std::unique_ptr<MorphAnalyzer> analyser =
        MorphAnalyzer::open(appDir + QStringLiteral("/dicts"), &morphError);
    if (!analyser)
        std::fprintf(stderr, "loventa: the word search works without word forms: %s\n",
                     qPrintable(morphError));

    setAppIdentity();
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);

    LoventaApp loventa(analyser.get(), QCoreApplication::applicationDirPath());
    if (const std::optional<int> early = loventa.start(app.arguments().mid(1)))
        return *early;
    // For measuring start-up: report when the window is up and leave at once.
    if (qEnvironmentVariableIsSet("LOVENTA_QUIT_AFTER_START")) {
        QTimer::singleShot(0, &app, [&sinceStart] {
            std::fprintf(stderr, "loventa: main window shown after %lld ms\n", sinceStart.elapsed());
            QCoreApplication::quit();
        });
    }
    return loventa.exec();
}
