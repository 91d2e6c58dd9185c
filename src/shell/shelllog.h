#pragma once

#include <QLoggingCategory>

// Diagnostics of start-up and the window, for whoever looks after the program; QT_LOGGING_RULES switches
// them by the name "loventa.shell".
Q_DECLARE_LOGGING_CATEGORY(lcShell)
