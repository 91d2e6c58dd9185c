#include <cstdio>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QStringList>

#include "commands.h"

namespace {

int usage()
{
    std::fputs("usage: loventa-tool collection create PATH\n"
               "       loventa-tool collection demo DIR\n"
               "       loventa-tool collection found   (the databases the program would open)\n"
               "       loventa-tool scns dump FILE\n"
               "       loventa-tool scns write FILE   (JSON records on standard input)\n"
               "       loventa-tool scns pack FILE [--clear]\n"
               "       loventa-tool scns check FILE\n"
               "       loventa-tool morph [WORD...]   (words on standard input when none)\n"
               "       loventa-tool remote COMMAND... [--port N] [--timeout MS]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only the demo collection draws pictures and needs a GUI application, never shown; the other
    // commands stay off the platform plugin, which costs start-up time and prints noise without a
    // display.
    const bool drawsPictures =
        argc >= 3 && std::strcmp(argv[1], "collection") == 0 && std::strcmp(argv[2], "demo") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (drawsPictures) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return usage();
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
