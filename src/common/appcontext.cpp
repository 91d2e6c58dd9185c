#include "common/appcontext.h"

#include <QCoreApplication>
#include <QDir>

QString resource_path(const QString &name)
{
#ifdef LOVENTA_RESOURCE_DIR_IS_APP_DIR
    // Installed builds keep their resources beside the executable.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
#else
    return QDir::current().filePath(name);
#endif
}
