/*
 * Defines the launcher and routing log categories, each filterable by its name.
 */
#include "routing/Logging.h"

Q_LOGGING_CATEGORY(lcLauncher, "com.zorvet.Pathwick.launcher")
Q_LOGGING_CATEGORY(lcRouting, "com.zorvet.Pathwick.routing")
