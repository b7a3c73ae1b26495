#pragma once

#include <QLoggingCategory>

// Start, first start and end of the service, and links that were opened nowhere.
Q_DECLARE_LOGGING_CATEGORY(lcLifecycle)
