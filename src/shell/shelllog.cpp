/*
 * Defines the logging category that the shell's diagnostics are written to.
 */
#include "shell/shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "loventa.shell")
