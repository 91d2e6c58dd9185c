/*
 * Defines the remote-control logging category that the header declares.
 */
#include "remote/remotelog.h"

Q_LOGGING_CATEGORY(lcRemote, "loventa.remote")
