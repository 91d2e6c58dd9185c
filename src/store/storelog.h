#pragma once

#include <QLoggingCategory>

// Diagnostics of the collection store, for whoever looks after the program; QT_LOGGING_RULES switches
// them by the name "loventa.store".
Q_DECLARE_LOGGING_CATEGORY(lcStore)
