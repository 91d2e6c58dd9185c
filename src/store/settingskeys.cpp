#include "store/settingskeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

void setAppIdentity()
{
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
}

QStringList getDbPaths(QSettings &settings, const QString &appDir)
{
    QStringList paths;
    settings.beginGroup(SettingsKey::prpathGroup);
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        paths << settings.value(key).toString();
    settings.endGroup();
    if (!paths.isEmpty())
        return paths;
    const QDir dbs(appDir + QStringLiteral("/dbs"));
    const QStringList files = dbs.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::NoSort);
    for (const QString &file : files)
        paths << dbs.filePath(file);
    return paths;
}
