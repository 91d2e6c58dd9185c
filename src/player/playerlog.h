#pragma once

#include <QLoggingCategory>

// Diagnostics of the player, for whoever looks after the program; QT_LOGGING_RULES switches
// them by the name "loventa.player".
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
