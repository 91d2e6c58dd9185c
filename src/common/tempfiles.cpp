/*
 * Keeps one folder path, either given by setFolder or made lazily as a QTemporaryDir. That object
 * lives in m_dir and removes its folder when reset or destroyed.
 */
#include "common/tempfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include "common/commonlog.h"

TempFiles::TempFiles() = default;
TempFiles::~TempFiles() = default;

void TempFiles::setFolder(const QString &path)
{
    m_dir.reset();
    m_folder = path;
}

QString TempFiles::folder()
{
    if (!m_folder.isEmpty())
        return m_folder;
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/loventa-XXXXXX"));
    if (!m_dir->isValid()) {
        qCWarning(lcCommon, "cannot make a temporary folder: %s", qUtf8Printable(m_dir->errorString()));
        // A failed attempt leaves m_folder empty, so the next call tries again.
        m_dir.reset();
        return QString();
    }
    m_folder = m_dir->path();
    return m_folder;
}

QString TempFiles::filePath(const QString &name)
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}
