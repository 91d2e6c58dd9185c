/*
 * Defines the logging category declared in the header, once for the whole program.
 */
#include "scenario/media/scenariolog.h"

Q_LOGGING_CATEGORY(lcScenario, "loventa.scenario")
