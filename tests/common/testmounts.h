#pragma once

#include <QString>

// Mounts of a test's own, in a mount namespace the test process enters first thing, so that
// nothing outside it sees them and they go with the process: a small disk that fills up, a folder
// made read-only. Root enters a mount namespace; another user a user namespace as well, where the
// process may mount.
namespace TestMounts {

// Call before the process starts any thread (QtTest calls a test class's static initMain() at the
// right moment); the later calls fail with the reason when it could not be done.
void enterOwnNamespace();

// Each returns an empty text when done, otherwise why not (for QSKIP).
// A tmpfs of the given size on folder.
QString smallDisk(const QString &folder, qint64 bytes);
// folder read-only from now on, even for root and for files opened in it already; unmount
// makes it writable again.
QString readOnly(const QString &folder);
bool unmount(const QString &folder);

// Writes a file in folder until its file system has no byte left; the file's path, which frees
// the room again when removed.
QString fill(const QString &folder);

} // namespace TestMounts
