#pragma once

#include <QLoggingCategory>

// Diagnostics of the library pane, for whoever looks after the program; QT_LOGGING_RULES switches
// them by the name "loventa.library".
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
