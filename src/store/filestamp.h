#pragma once

#include <QString>

// What a file looked like when it was opened: a different one at the same path, or the same one
// cut short or rewritten, no longer matches.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &o) const;
    bool operator!=(const FileStamp &o) const { return !(*this == o); }
    static FileStamp of(const QByteArray &encodedPath);
    static FileStamp of(const QString &path);
};
