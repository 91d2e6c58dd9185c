#pragma once

#include <QLatin1String>
#include <QStringList>

class QSettings;

// Every key the program keeps in the settings store. The store is found by the application's
// name and organisation domain alone (no organisation name is ever set), so the program and the
// tool must both set them through setAppIdentity before they open it.
namespace SettingsKey {
// One key per collection UIN below this group, its value the database path.
inline constexpr QLatin1String prpathGroup("settings/prpath");
inline constexpr QLatin1String theam("settings/theam");
inline constexpr QLatin1String showhideMedia("settings/showhideMedia");
inline constexpr QLatin1String showhidePlayer("settings/showhidePlayer");
inline constexpr QLatin1String showhideScens("settings/showhideScens");
inline constexpr QLatin1String lastSaveDir("settings/lastSaveDir");
} // namespace SettingsKey

// The key a collection is registered under: the group, "/", and the UIN with "%", "/" and "\\"
// written as "%25", "%2F" and "%5C". The settings store splits keys into groups at "/" (and at
// "\\" on some platforms), so a UIN holding one would land in a group of its own; a plain UIN
// keeps the key it has always had. An empty UIN has no key: callers register none.
QString prpathKey(const QString &uin);

// Sets the application name and organisation domain under which the settings are stored.
void setAppIdentity();

// The collection databases the program looks at: those registered in the settings (every key
// below the group, also those an older version wrote into subgroups), then every
// "*.db" in sharedDir (the collections installed for every user, when there is such a folder)
// that is not registered yet; when that finds none, every "dbs/*.db" beside the program (appDir).
// Folders are read in the order the file system lists them.
QStringList getDbPaths(QSettings &settings, const QString &appDir, const QString &sharedDir = {});
