#pragma once

#include <QLoggingCategory>

// Diagnostics of the scenario pane and its files, for whoever looks after the program; QT_LOGGING_RULES
// switches them by the name "loventa.scenario".
Q_DECLARE_LOGGING_CATEGORY(lcScenario)
