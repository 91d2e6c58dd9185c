#pragma once

#include <QLoggingCategory>

// Diagnostics of the remote control, for whoever looks after the program; QT_LOGGING_RULES switches
// them by the name "loventa.remote".
Q_DECLARE_LOGGING_CATEGORY(lcRemote)
