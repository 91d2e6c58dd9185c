/*
 * Joins a resource name to the data folder derived from the executable's folder, or to the working
 * directory.
 */
#include "common/appcontext.h"

#include <QCoreApplication>
#include <QDir>

#include "store/programfolders.h"

QString resource_path(const QString &name)
{
#ifdef LOVENTA_RESOURCE_DIR_IS_DATA_DIR
    return programFolders(QCoreApplication::applicationDirPath()).data + QLatin1Char('/') + name;
#else
    return QDir::current().filePath(name);
#endif
}
