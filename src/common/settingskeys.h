#pragma once

#include <QLatin1String>

// Every key the program keeps in the settings store.
namespace SettingsKey {
// One key per collection UIN below this group, its value the database path.
inline constexpr QLatin1String prpathGroup("settings/prpath");
inline constexpr QLatin1String theam("settings/theam");
inline constexpr QLatin1String showhideMedia("settings/showhideMedia");
inline constexpr QLatin1String showhidePlayer("settings/showhidePlayer");
inline constexpr QLatin1String showhideScens("settings/showhideScens");
inline constexpr QLatin1String lastSaveDir("settings/lastSaveDir");
} // namespace SettingsKey
