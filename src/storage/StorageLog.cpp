/*
 * Defines the logging category under which the settings code reports problems.
 */
#include "storage/StorageLog.h"

Q_LOGGING_CATEGORY(lcStorage, "com.zorvet.Pathwick.storage")
