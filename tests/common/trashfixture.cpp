/*
 * Works out where a file would land in the desktop trash, and removes it from there. trashedPath()
 * picks the home trash or the trash at the top of the file's own file system. removeTrashed()
 * builds on that path to delete both the file and its .trashinfo record.
 */
#include "trashfixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// An administrator's $topdir/.Trash counts only as a real folder with the sticky bit.
bool sharedTrashUsable(const QString &trash)
{
    struct stat info;
    // lstat does not follow links, so a symlink named .Trash fails the directory test.
    return ::lstat(QFile::encodeName(trash).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_mode & S_ISVTX);
}

} // namespace

QString TrashFixture::trashedPath(const QString &original)
{
    const QFileInfo file(original);
    const QString name = file.fileName();
    const QStorageInfo source(file.absolutePath());
    // Compares the storage of the file's folder with that of the home folder, not the file itself.
    if (source == QStorageInfo(QDir::home()))
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Trash/files/") + name;
    const QDir top(source.rootPath());
    const QString uid = QString::number(::getuid());
    const QString shared = top.filePath(QStringLiteral(".Trash"));
    if (sharedTrashUsable(shared))
        return shared + QLatin1Char('/') + uid + QStringLiteral("/files/") + name;
    return top.filePath(QStringLiteral(".Trash-") + uid) + QStringLiteral("/files/") + name;
}

bool TrashFixture::removeTrashed(const QString &original)
{
    const QString inTrash = trashedPath(original);
    const QFileInfo file(inTrash);
    // For .../Trash/files/a.mp4 this gives .../Trash/files/../info/a.mp4.trashinfo, which
    // cleanPath turns into .../Trash/info/a.mp4.trashinfo.
    const QString record =
        file.dir().filePath(QStringLiteral("../info/") + file.fileName() + QStringLiteral(".trashinfo"));
    // When the file cannot be removed the record is not tried, and the result is false.
    return QFile::remove(inTrash) && QFile::remove(QDir::cleanPath(record));
}
