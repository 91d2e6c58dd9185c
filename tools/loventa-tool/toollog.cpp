/*
 * Defines the lcTool logging category that the header declares, under the name loventa.tool.
 */
#include "toollog.h"

Q_LOGGING_CATEGORY(lcTool, "loventa.tool")
