/*
 * Uses the installed data folder (the build-named folder relative to executableDir) when it is a
 * directory: cleaned absolute path, with "dbs" inside for shared collections. Otherwise the
 * executable's folder is the data folder, with no shared collections.
 */
#include "store/programfolders.h"

#include <QDir>
#include <QFileInfo>

ProgramFolders programFolders(const QString &executableDir)
{
    const QFileInfo installed(executableDir + QLatin1Char('/') + QStringLiteral(LOVENTA_INSTALLED_DATA_DIR));
    if (!installed.isDir())
        return {executableDir, {}};
    const QString data = QDir::cleanPath(installed.absoluteFilePath());
    return {data, data + QStringLiteral("/dbs")};
}
