/*
 * Defines the lcScenario Qt logging category for use with the category logging macros.
 */
#include "scenario/scenariolog.h"

Q_LOGGING_CATEGORY(lcScenario, "loventa.scenario")
