/*
 * Defines the logging category declared in storelog.h.
 */
#include "store/storelog.h"

Q_LOGGING_CATEGORY(lcStore, "loventa.store")
