/*
 * Defines the logging category the header declares, switchable through QT_LOGGING_RULES.
 */
#include "common/commonlog.h"

Q_LOGGING_CATEGORY(lcCommon, "loventa.common")
