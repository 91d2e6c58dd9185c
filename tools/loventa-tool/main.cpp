#include <cstdio>

#include <QGuiApplication>
#include <QStringList>

#include "commands.h"

namespace {

int usage()
{
    std::fputs("usage: loventa-tool collection create PATH\n"
               "       loventa-tool collection demo DIR\n"
               "       loventa-tool scns dump FILE\n"
               "       loventa-tool scns write FILE   (JSON records on standard input)\n"
               "       loventa-tool morph [WORD...]   (words on standard input when none)\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures for the demo collection need a GUI application; nothing is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("collection"))
        return runCollectionCommand(args);
    if (command == QLatin1String("scns"))
        return runScnsCommand(args);
    if (command == QLatin1String("morph"))
        return runMorphCommand(args);
    return usage();
}
