#pragma once

#include <QLoggingCategory>

// The tool's own diagnostics, such as its progress; what a command prints as its result or as the
// reason it fails is plain output, not this. QT_LOGGING_RULES switches them by "loventa.tool".
Q_DECLARE_LOGGING_CATEGORY(lcTool)
