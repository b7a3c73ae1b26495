/*
 * Defines, once for the program, the logging category its header declares.
 */
#include "app/AppLog.h"

Q_LOGGING_CATEGORY(lcLifecycle, "com.zorvet.Pathwick.lifecycle")
