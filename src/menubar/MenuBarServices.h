#pragma once

class BrowserDetector;
class InstalledAppDetector;
class InterceptDebugStore;
class RulesStore;

// The shared objects the panel and the settings window read; their host hands them down.
struct MenuBarServices {
    RulesStore &store;
    BrowserDetector &detector;
    InstalledAppDetector &appDetector;
    InterceptDebugStore &debugStore;
};
