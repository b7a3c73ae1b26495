#pragma once

#include <QLoggingCategory>

// The launcher's log lines: journald (or stderr) through the program's message handler.
Q_DECLARE_LOGGING_CATEGORY(lcLauncher)
// Routing problems the user should be able to find, such as a pattern that ran out of time.
Q_DECLARE_LOGGING_CATEGORY(lcRouting)
