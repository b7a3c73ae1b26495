/*
 * Builds the settings view without passing a parent to it.
 */
#include "menubar/SettingsContent.h"

#include "settings/SettingsView.h"

QWidget *makeSettingsView(RulesStore &store, BrowserDetector &detector, InstalledAppDetector &appDetector)
{
    return new SettingsView(store, detector, appDetector);
}
