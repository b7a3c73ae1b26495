/*
 * Builds a rules store over a temporary copy of the settings file, or over a file not yet there
 * when no settings open.
 */
#include "app/StoredSettingsCopy.h"

#include "storage/RulesStore.h"
#include "storage/UserSettings.h"

#include <QSettings>

StoredSettingsCopy::StoredSettingsCopy()
{
    const QString copy = m_scratch.filePath(QStringLiteral("Pathwick.conf"));
    if (const std::unique_ptr<QSettings> settings = UserSettings::open())
        UserSettings::copyFile(settings->fileName(), copy);
    m_store = std::make_unique<RulesStore>(std::make_unique<QSettings>(copy, QSettings::IniFormat), m_scheduler);
}

// Defined here because deleting the store needs the complete RulesStore type.
StoredSettingsCopy::~StoredSettingsCopy() = default;
