#include <QCoreApplication>

#include "commands.h"

// The scns command alone, so its tests do not need the whole tool.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runScnsCommand(app.arguments().mid(1));
}
