/*
 * Answers --help and --version before anything loads, then finds the program's folders from the
 * running executable and opens the word-form analyser. It then builds the QApplication with
 * high-DPI scaling and hands start-up and the event loop to LoventaApp. The analyser opens before
 * the application object, and a missing dictionary only weakens the word search. An environment
 * variable lets start-up be timed by quitting as soon as the window is up.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include "common/appcontext.h"
#include "morph/morphanalyzer.h"
#include "shell/loventaapp.h"
#include "shell/shelllog.h"
#include "store/programfolders.h"
#include "store/settingskeys.h"

namespace {

// The analyser loads before the application object exists, so the program's folder comes from
// the running executable itself.
QString executableDir(const char *argv0)
{
    // /proc/self/exe gives the real executable even when the program was started through a symlink
    // or a relative path; when it yields no target, argv[0] is used instead.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return QFileInfo(target.isEmpty() ? QString::fromLocal8Bit(argv0) : target).absolutePath();
}

// Answered before anything loads, so that it works without a display.
const char helpText[] = "Usage: loventa [FILE.scns | UIN] [QT-OPTION...]\n"
                        "Present teaching-aid collections and lesson scenarios in the classroom.\n"
                        "\n"
                        "The program opens the collections installed on this computer: one when there is\n"
                        "one, the list of series when there are several.\n"
                        "\n"
                        "Arguments:\n"
                        "  FILE.scns      open this scenario file once the collections are loaded\n"
                        "  UIN            open the installed collection with this identifier\n"
                        "  QT-OPTION      options of the Qt toolkit, such as -platform NAME\n"
                        "  --help         show this help and exit\n"
                        "  --version      show the version and exit\n"
                        "\n"
                        "Collections:\n"
                        "  The program opens the collection databases registered in the user's settings\n"
                        "  and every *.db file in the shared folder share/loventa/dbs beside its bin\n"
                        "  folder (/usr/share/loventa/dbs when installed from the package), where a\n"
                        "  publisher's package installs collections for every user. When it finds none\n"
                        "  there, it opens those in the folder dbs of its data folder. Every start\n"
                        "  registers the collections it found.\n"
                        "\n"
                        "Files:\n"
                        "  The form, style sheets, fonts, dictionary and translation lie in share/loventa\n"
                        "  beside the bin folder (/usr/share/loventa); a program run where it was built\n"
                        "  finds them beside itself. HTML materials lie in the folder mediahtml there.\n"
                        "  The settings are kept in the folder ~/.config/Tarvinel.\n"
                        "\n"
                        "Environment:\n"
                        "  LOVENTA_REMOTE_PORT  the loopback UDP port of the remote control (default\n"
                        "                       5005; 0 for any free one, which is then printed)\n"
                        "\n"
                        "Report bugs to the publisher of your teaching aids.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Only argv[1] is compared, so --help or --version in any later place is passed on with the
    // other arguments.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        // LOVENTA_RELEASE must be a string literal, because it is joined to the text at compile
        // time.
        std::puts("loventa " LOVENTA_RELEASE);
        return 0;
    }
    // The timer starts before the dictionary loads, so a measured start-up includes the analyser.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Diagnostics reach standard error a line each, "loventa: <text>", whichever part of the program
    // or of Qt says them; QT_MESSAGE_PATTERN="%{category}: %{message}" shows the part instead.
    qSetMessagePattern(QStringLiteral("loventa: %{message}"));
    const ProgramFolders folders = programFolders(executableDir(argv[0]));
    QString morphError;
    std::unique_ptr<MorphAnalyzer> analyser =
        MorphAnalyzer::open(folders.data + QStringLiteral("/dicts"), &morphError);
    if (!analyser)
        qCWarning(lcShell, "the word search works without word forms: %s", qUtf8Printable(morphError));

    setAppIdentity();
    // The scaling variable and attribute must be set before the QApplication is constructed, or Qt
    // ignores them.
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);

    LoventaApp loventa(analyser.get(), folders.data);
    // The shared collection folder must be known before start, because start looks there for
    // collection databases.
    loventa.context().sharedCollections = folders.sharedCollections;
    // The program name is dropped from the arguments. A value here means start-up ended the
    // program before the event loop.
    if (const std::optional<int> early = loventa.start(app.arguments().mid(1)))
        return *early;
    // For measuring start-up: report when the window is up and leave at once.
    if (qEnvironmentVariableIsSet("LOVENTA_QUIT_AFTER_START")) {
        // A zero timeout fires only once the event loop is running, so the report comes after
        // start has returned and the window has been shown.
        QTimer::singleShot(0, &app, [&sinceStart] {
            qCInfo(lcShell, "main window shown after %lld ms", sinceStart.elapsed());
            QCoreApplication::quit();
        });
    }
    // loventa is destroyed before app, so the window and remote control go while the QApplication
    // still exists.
    return loventa.exec();
}
