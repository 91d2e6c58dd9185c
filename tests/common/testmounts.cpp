/*
 * Gives a test process private mounts. enterOwnNamespace() must succeed first. Until it does,
 * g_unavailable holds a reason, and smallDisk() and readOnly() return that reason instead of
 * mounting. Those two return an empty text on success and an errno message on failure. fill() uses
 * up a file system's room, and unmount() undoes either mount.
 */
#include "testmounts.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

namespace {

// Starts non-empty so that mounting is refused when enterOwnNamespace() was never called. Each
// failure there replaces it with the failing step and its errno text.
QString g_unavailable = QStringLiteral("the test did not enter a mount namespace of its own");

QString systemError(const char *what)
{
    // Reads errno at the moment of the call, so it must come straight after the failing system
    // call.
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool writeProc(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    // True only when the whole text went in with a single write.
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    ::close(fd);
    return written;
}

} // namespace

void TestMounts::enterOwnNamespace()
{
    // Root may unshare a mount namespace directly. Any other user first needs a user namespace,
    // which the process owns and may mount in.
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            g_unavailable = systemError("unshare(CLONE_NEWNS)");
            return;
        }
    } else {
        // Taken before unshare, because inside the new user namespace the ids are unmapped until
        // the maps are written.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            g_unavailable = systemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
            return;
        }
        // The same user and group inside, so that files keep their owner.
        if (!writeProc("/proc/self/setgroups", "deny") ||
            !writeProc("/proc/self/uid_map",
                       QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
            !writeProc("/proc/self/gid_map",
                       QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")) {
            g_unavailable = systemError("mapping the user in the new user namespace");
            return;
        }
    }
    // Mounts made here stay here.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_unavailable = systemError("making the mounts private");
        return;
    }
    g_unavailable.clear();
}

QString TestMounts::smallDisk(const QString &folder, qint64 bytes)
{
    if (!g_unavailable.isEmpty())
        return g_unavailable;
    // For 1048576 bytes this gives "size=1048576,mode=0700".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0)
        return systemError("mounting a tmpfs");
    return QString();
}

QString TestMounts::readOnly(const QString &folder)
{
    if (!g_unavailable.isEmpty())
        return g_unavailable;
    // A new mount of the folder over itself: files already open for writing belong to the one
    // below, so the new one can be made read-only while they stay open.
    const QByteArray path = QFile::encodeName(folder);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return systemError("binding the folder over itself");
    // A bind mount takes its read-only flag only through a remount of that bind.
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        const QString failed = systemError("making the folder read-only");
        ::umount2(path.constData(), MNT_DETACH);
        return failed;
    }
    return QString();
}

bool TestMounts::unmount(const QString &folder)
{
    // MNT_DETACH unmounts lazily, so it works while files inside are still open.
    return ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0;
}

QString TestMounts::fill(const QString &folder)
{
    const QString path = folder + QStringLiteral("/filler");
    // An empty path is returned when the filler cannot be created.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return QString();
    const QByteArray block(4096, '\0');
    // Writes 4096-byte blocks until a write fails or writes nothing; an interrupted write is
    // retried.
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    // The last part of a page as well.
    for (;;) {
        // Single bytes then fill the rest, which is smaller than a block.
        const ssize_t n = ::write(fd, block.constData(), 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    ::close(fd);
    return path;
}
