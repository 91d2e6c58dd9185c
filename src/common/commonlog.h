#pragma once

#include <QLoggingCategory>

// Diagnostics of the window's shared parts, for whoever looks after the program; QT_LOGGING_RULES switches
// them by the name "loventa.common".
Q_DECLARE_LOGGING_CATEGORY(lcCommon)
