#include "menubar/SettingsContent.h"

#include <QWidget>

// Stands in for the settings view until it exists.
QWidget *makeSettingsView(RulesStore &, BrowserDetector &, InstalledAppDetector &)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("settingsView"));
    return view;
}
