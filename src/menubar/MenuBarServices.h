#pragma once

#include <QString>

class BrowserDetector;
class DesktopAddOn;
class ChooserQueue;
class InstalledAppDetector;
class InterceptDebugStore;
class LayeredRules;
class PointerWatch;
class RulesStore;
class TrayHosts;

// The shared objects the panel and the settings window read; their host hands them down.
struct MenuBarServices {
    RulesStore &store;
    // What links are routed by: an administrator's rules ahead of the store's, and their
    // fallback where they set one. The panel shows these.
    const LayeredRules &routed;
    BrowserDetector &detector;
    InstalledAppDetector &appDetector;
    InterceptDebugStore &debugStore;
    // The browser chooser's links and switch; none where the chooser is not shown.
    ChooserQueue *choices = nullptr;
    // What tells the window in front ("X11", "sway"), or nothing: see RunningApplications.
    QString windowSource = {};
    // Button presses anywhere, for closing the panel without taking the press from its target;
    // none where the display server cannot tell them (the panel then grabs the pointer).
    PointerWatch *pointerWatch = nullptr;
    // When a tray that shows the icon is there; none: the icon is made at once.
    TrayHosts *trayHosts = nullptr;
    // The desktop's add-on that tells which window is in front (GNOME Shell's extension), which
    // the settings window offers to switch on; none where the desktop needs none.
    DesktopAddOn *addOn = nullptr;
};
