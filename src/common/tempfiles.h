#pragma once

#include <memory>

#include <QString>

class QTemporaryDir;

// A folder of this process's own for temporary files, such as the sound of a collection fragment
// being played. It is made on first use in the user's temporary location, never shared with
// another copy of the program, and removed when the program ends.
class TempFiles
{
public:
    TempFiles();
    ~TempFiles();
    TempFiles(const TempFiles &) = delete;
    TempFiles &operator=(const TempFiles &) = delete;

    // Uses this folder instead (tests); it is left in place at the end.
    void setFolder(const QString &path);
    // The folder, made on first use; empty when it cannot be made.
    QString folder();
    // The path of a file named name in the folder; empty when there is no folder.
    QString filePath(const QString &name);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};
