/*
 * Builds a file's stamp from stat(): device, inode, size and nanosecond modification time. Two
 * stamps are equal only when all of these and existence match.
 */
#include "store/filestamp.h"

#include <QFile>

#include <sys/stat.h>

bool FileStamp::operator==(const FileStamp &o) const
{
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modifiedNs == o.modifiedNs;
}

FileStamp FileStamp::of(const QByteArray &encodedPath)
{
    FileStamp stamp;
    struct stat st = {};
    // A path that fails stat or is not a regular file, such as a directory, gets the default stamp
    // with exists false. It equals any other missing file's stamp.
    if (::stat(encodedPath.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

FileStamp FileStamp::of(const QString &path)
{
    return of(QFile::encodeName(path));
}
