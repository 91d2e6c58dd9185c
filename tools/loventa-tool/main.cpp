/*
 * Entry point of the command-line tool. It answers --help and --version itself, then builds the Qt
 * application object and hands the words after the command name to the matching run…Command
 * function, whose return value becomes the exit code. The demo collection gets a QGuiApplication
 * on the offscreen platform unless QT_QPA_PLATFORM is already set; every other command gets a
 * plain QCoreApplication. A missing or unknown command prints the short command list and exits
 * with 2.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QStringList>

#include "commands.h"

namespace {

// Short form, printed on standard error whenever the command line is not understood; helpText is
// the long form that --help prints on standard output.
const char commandList[] = "usage: loventa-tool collection create PATH\n"
                           "       loventa-tool collection demo DIR\n"
                           "       loventa-tool collection found   (the databases the program would open)\n"
                           "       loventa-tool scns dump FILE\n"
                           "       loventa-tool scns write FILE   (JSON records on standard input)\n"
                           "       loventa-tool scns pack FILE [--clear]\n"
                           "       loventa-tool scns check FILE\n"
                           "       loventa-tool morph [WORD...]   (words on standard input when none)\n"
                           "       loventa-tool remote COMMAND... [--port N] [--timeout MS]\n";

const char helpText[] = "Usage: loventa-tool COMMAND [ARGUMENT...]\n"
                        "Work with Loventa's collections and scenario files from the command line.\n"
                        "\n"
                        "Commands:\n"
                        "  collection create PATH   make an empty collection database at PATH\n"
                        "  collection demo DIR      make the demo collection in DIR/dbs and its HTML\n"
                        "                           material in DIR/mediahtml\n"
                        "  collection found         print the collection databases the program would\n"
                        "                           open for this user, one a line\n"
                        "  scns dump FILE           print a scenario file's records as JSON\n"
                        "  scns write FILE          write the JSON records on standard input to FILE\n"
                        "  scns pack FILE [--clear] pack FILE with its media into the folder beside\n"
                        "                           it, as the program does; --clear first deletes\n"
                        "                           the files that folder already holds\n"
                        "  scns check FILE          print the slots that will not play on this computer\n"
                        "  morph [WORD...]          print each word, its normal form and part of\n"
                        "                           speech; the words come from standard input, one a\n"
                        "                           line, when none is given\n"
                        "  remote COMMAND... [--port N] [--timeout MS]\n"
                        "                           send remote-control commands to the running\n"
                        "                           program and print each reply on a line of its own\n"
                        "\n"
                        "Options:\n"
                        "  --help                   show this help and exit\n"
                        "  --version                show the version and exit\n"
                        "\n"
                        "Exit status: 0 on success, 2 for a command line it does not understand, 3\n"
                        "when scns pack finds files in the media folder and --clear is not given, 1\n"
                        "for any other failure.\n";

// Exit code 2 is the one helpText gives for a command line the tool does not understand.
int usage()
{
    std::fputs(commandList, stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only a lone --help or --version is an option, and both are answered before any application
    // object exists. With another word beside it, as in `loventa-tool --help x`, "--help" reaches
    // the dispatch as a command name and usage() exits with 2.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        // LOVENTA_RELEASE has to expand to a string literal, since the compiler joins it to the
        // text.
        std::puts("loventa-tool " LOVENTA_RELEASE);
        return 0;
    }
    // Only the demo collection draws pictures and needs a GUI application, never shown; the other
    // commands stay off the platform plugin, which costs start-up time and prints noise without a
    // display.
    const bool drawsPictures =
        argc >= 3 && std::strcmp(argv[1], "collection") == 0 && std::strcmp(argv[2], "demo") == 0;
    // What the tool and the libraries under it say besides a command's output and its reasons for
    // failing: "loventa-tool: <text>", a line each.
    qSetMessagePattern(QStringLiteral("loventa-tool: %{message}"));
    // Held through the base-class pointer: both kinds derive from QCoreApplication, and the code
    // below only needs arguments().
    std::unique_ptr<QCoreApplication> app;
    if (drawsPictures) {
        // An existing QT_QPA_PLATFORM is left as it is, so a user can still choose another
        // platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // mid(1) drops the program's own path, so the command name comes first.
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return usage();
    // takeFirst leaves only the command's own words, which is what each run…Command function
    // receives.
    const QString command = args.takeFirst();
    if (command == QLatin1String("collection"))
        return runCollectionCommand(args);
    if (command == QLatin1String("scns"))
        return runScnsCommand(args);
    if (command == QLatin1String("morph"))
        return runMorphCommand(args);
    if (command == QLatin1String("remote"))
        return runRemoteCommand(args);
    return usage();
}
