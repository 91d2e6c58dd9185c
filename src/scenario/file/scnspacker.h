#pragma once

#include <atomic>
#include <functional>

#include <QString>
#include <QStringList>
#include <QVector>

#include "scenario/file/scnsstream.h"

// Packing a scenario: the media files its file records name are copied into a folder beside the
// scenario file, and a copy of the scenario is written there whose records point into that
// folder, so that the folder can be carried to another classroom as a whole. The window and
// loventa-tool pack through here alike.
//
// It never destroys anything. Clearing moves to the desktop's trash only regular files directly
// inside the media folder that no record of the scenario names, by its path or by the name
// packing gives its copy; it never looks below that folder and never goes through a link. A copy
// never lands on an existing file: it is written under a name of its own and renamed into place
// only when it is whole. A file already inside the media folder stays where it is, and two
// different files of one name get two names. A record whose file is gone while the copy an
// earlier packing made of it is in the media folder counts as packed, and so does one whose copy
// there has the file's name and size: packing again neither loses nor repeats a film.
class ScnsPacker
{
public:
    // For a scenario T/урок.часть.scns: package "урок", folder T/урок, media folder T/урок/Data,
    // packed scenario T/урок/урок.часть.scns.
    struct Layout
    {
        QString packageName;
        QString packageFolder;
        QString mediaFolder;
        QString packedFile;
    };
    static Layout layoutOf(const QString &scenarioPath);

    enum class Refusal {
        None,
        NoPackageName, // the file name starts with "." and names no package
        Empty,         // the scenario holds no records
        LinkedFolder,  // the package or media folder is a link
        NotAFolder,    // something else stands where a folder must be
        CannotCreate,  // the folders could not be made
    };

    // Why a file record keeps the path it had.
    enum class Left { Missing, NotRegular, CopyFailed, Cancelled };
    struct Unpacked
    {
        int record = 0; // index among the records
        QString name;   // the slot's name
        QString path;   // as the record holds it
        Left reason = Left::Missing;
        QString detail; // what the system said when a copy failed
    };

    struct Copy
    {
        QString source;
        QString destination;
    };

    // records: the scenario's records as a file holds them, each one a list.
    ScnsPacker(const QString &scenarioPath, ScnsValue::List records);

    const Layout &layout() const { return m_layout; }

    // Makes the package and media folders where they are missing; nothing for a scenario without
    // records.
    Refusal prepare();

    // Regular files directly inside the media folder that no record names: what clearing moves to
    // the trash.
    QStringList strayFiles() const;
    // Moves them to the trash; returns the paths of those that stay where they were.
    QStringList clear();
    // Collection records, which stay references to their collections.
    int collectionRecords() const;

    // Works out the copies, each source once, under names that no entry of the media folder has.
    // Run it after clearing.
    void plan();
    const QVector<Copy> &copies() const { return m_copies; }
    void setCopied(int copy, bool copied, const QString &detail = QString());
    // Copies not made because packing was cancelled before them.
    void setCancelled(int fromCopy);

    // Makes every planned copy in turn, without progress; a copy that fails is noted, and its
    // records keep their original paths. failed is told of each.
    void copyAll(const std::function<void(const Copy &copy, const QString &detail)> &failed = {});

    // File records that keep their original paths, in record order.
    QVector<Unpacked> unpacked() const;
    // The records with every packed file as "./Data/" followed by its name in the media folder.
    ScnsValue::List packedRecords() const;
    ScnsStream::WriteResult writePacked() const;

    // Copies a regular file in chunks, calling progress with the percentage copied after every
    // whole chunk. The copy is written beside destination under a name of its own and renamed
    // into place only when it is whole; destination must not exist. Any failure or a cancel
    // leaves no file behind.
    struct CopyResult
    {
        enum Status { Copied, Failed, Cancelled };
        Status status = Failed;
        QString detail;
        bool ok() const { return status == Copied; }
    };
    static constexpr qint64 chunkBytes = 50 * 8192;
    static CopyResult copyFile(const QString &source, const QString &destination,
                               const std::function<void(int percent)> &progress = {},
                               const std::atomic_bool *cancel = nullptr);

private:
    struct FileEntry
    {
        int record = 0;
        QString name;
        QString path;
        QString source;     // resolved against the scenario's folder
        QString packedPath; // "./Data/..." once planned, empty while it keeps its path
        int copy = -1;      // index into m_copies
        bool left = false;
        Left reason = Left::Missing;
        QString detail;
    };

    QString usedCanonical(const FileEntry &entry) const;

    QString m_scenarioPath;
    ScnsValue::List m_records;
    Layout m_layout;
    QVector<FileEntry> m_files;
    QVector<Copy> m_copies;
};
