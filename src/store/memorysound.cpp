/*
 * Copies a sound out of a QIODevice into an anonymous memory file and hands it out as a shared
 * pointer to const, so any holder can read it but none can change it. copy() creates the file and
 * sizes it, maps it, reads into the mapping, unmaps it and then seals it. path() names the
 * descriptor under /proc/self/fd, so a back-end can open it by path. The descriptor stays open
 * until the last holder drops the object.
 */
#include "store/memorysound.h"

#include <cerrno>
#include <cstring>

#include <QIODevice>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Only copy() creates objects, and every failed copy() destroys its object here, so a descriptor
// already made is closed on every path.
MemorySound::~MemorySound()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// A negative size is clamped to 0. That gives an empty, sealed file that is never mapped or read.
// On failure the result carries only a status and an empty pointer.
StoreResult<std::shared_ptr<const MemorySound>> MemorySound::copy(QIODevice &source, qint64 size)
{
    StoreResult<std::shared_ptr<const MemorySound>> result;
    std::shared_ptr<MemorySound> sound(new MemorySound);
    sound->m_size = qMax<qint64>(0, size);
    // MFD_CLOEXEC keeps child processes from inheriting the descriptor, and MFD_ALLOW_SEALING is
    // needed for the F_ADD_SEALS call at the end.
    sound->m_fd = ::memfd_create("loventa-sound", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (sound->m_fd < 0 || ::ftruncate(sound->m_fd, off_t(sound->m_size)) != 0) {
        result.status =
            StoreStatus::failure(StoreError::CannotWrite, QStringLiteral("no memory file for a sound: ") +
                                                              QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    // mmap with a length of zero fails, so an empty sound skips the mapping and the read.
    if (sound->m_size > 0) {
        void *map =
            ::mmap(nullptr, size_t(sound->m_size), PROT_READ | PROT_WRITE, MAP_SHARED, sound->m_fd, 0);
        if (map == MAP_FAILED) {
            result.status = StoreStatus::failure(StoreError::CannotWrite,
                                                 QStringLiteral("no memory for a sound: ") +
                                                     QString::fromLocal8Bit(std::strerror(errno)));
            return result;
        }
        // Straight into the file's pages: one copy, and a blob's page chain walked once.
        const qint64 got = source.read(static_cast<char *>(map), sound->m_size);
        ::munmap(map, size_t(sound->m_size));
        // read() returns -1 on error, which the message shows as 0. For example, 4096 promised and
        // 1000 read gives "1000 of its 4096 bytes".
        if (got != sound->m_size) {
            result.status = StoreStatus::failure(StoreError::QueryFailed,
                                                 QStringLiteral("the sound gave %1 of its %2 bytes: %3")
                                                     .arg(qMax<qint64>(0, got))
                                                     .arg(sound->m_size)
                                                     .arg(source.errorString()));
            return result;
        }
    }
    // Nothing may change a sound once it is read, so the back-end reads what was read.
    ::fcntl(sound->m_fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    result.value = std::move(sound);
    return result;
}

// The path is valid only in this process and only while this object lives, because it names the
// descriptor by number.
QString MemorySound::path() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}
