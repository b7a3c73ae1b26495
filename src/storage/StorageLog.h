#pragma once

#include <QLoggingCategory>

// Problems with the settings file that the user should be able to find.
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
