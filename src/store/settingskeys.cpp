/*
 * Keeps the list of collection databases in the settings store. setAppIdentity fixes the name and
 * domain the store is found by, and it must run before any QSettings is made. prpathKey escapes a
 * UIN into one key below the prpath group. getDbPaths reads every registered path, adds shared
 * databases not yet registered, and falls back to the program's own folder only when it finds
 * nothing.
 */
#include "store/settingskeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

void setAppIdentity()
{
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
}

QString prpathKey(const QString &uin)
{
    QString escaped;
    escaped.reserve(uin.size());
    for (const QChar c : uin) {
        // "%" is escaped as well, so escaped and unescaped forms never collide: "a/b" becomes
        // "a%2Fb", while a literal "a%2Fb" becomes "a%252Fb".
        if (c == QLatin1Char('%'))
            escaped += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            escaped += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            escaped += QLatin1String("%5C");
        else
            escaped += c;
    }
    return SettingsKey::prpathGroup + QLatin1Char('/') + escaped;
}

namespace {

QStringList databasesIn(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::NoSort);
    for (const QString &file : files)
        paths << dir.filePath(file);
    return paths;
}

} // namespace

QStringList getDbPaths(QSettings &settings, const QString &appDir, const QString &sharedDir)
{
    QStringList paths;
    settings.beginGroup(SettingsKey::prpathGroup);
    // Within a group, allKeys also returns keys of subgroups as "sub/key", so paths written below
    // nested groups are read too.
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        paths << settings.value(key).toString();
    settings.endGroup();
    // A collection a package installed after the first start is registered at the next one; one
    // registered already is listed once, or it would show twice in the collection list.
    if (!sharedDir.isEmpty()) {
        QStringList known;
        for (const QString &path : qAsConst(paths))
            known << QDir::cleanPath(path);
        const QStringList shared = databasesIn(sharedDir);
        for (const QString &path : shared) {
            if (!known.contains(QDir::cleanPath(path)))
                paths << path;
        }
    }
    // The folder beside the program is read only when neither the settings nor the shared folder
    // give any path.
    if (!paths.isEmpty())
        return paths;
    return databasesIn(appDir + QStringLiteral("/dbs"));
}
