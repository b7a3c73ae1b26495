#include "storage/UserSettings.h"

#include <QSettings>

std::unique_ptr<QSettings> UserSettings::open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization,
                                       application);
}
