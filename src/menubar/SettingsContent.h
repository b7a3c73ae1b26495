#pragma once

class BrowserDetector;
class InstalledAppDetector;
class QWidget;
class RulesStore;

// The settings window's content, made once when the window is first opened.
QWidget *makeSettingsView(RulesStore &store, BrowserDetector &detector,
                          InstalledAppDetector &appDetector);
