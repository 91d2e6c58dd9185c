#pragma once

#include <QString>

// Where QFile::moveToTrash puts a file, by the desktops' trash rule: the trash of the user's data
// folder when the file lies on the home folder's file system; otherwise that file system's own
// trash at its top ($topdir/.Trash/$uid when an administrator made it, else $topdir/.Trash-$uid),
// as with a temporary folder on a tmpfs of its own.
namespace TrashFixture {

// The path the file at original has in the trash once it went there under its own name.
QString trashedPath(const QString &original);
// Takes the file at original out of the trash for good, with the record the trash keeps of it,
// so that the next file of that name goes there under its own name again.
bool removeTrashed(const QString &original);

} // namespace TrashFixture
