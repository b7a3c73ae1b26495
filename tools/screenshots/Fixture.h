#pragma once

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "menubar/MenuBarManager.h"
#include "menubar/MenuBarServices.h"
#include "platform/Autostart.h"
#include "platform/DesktopIntegration.h"
#include "platform/EventLoopScheduler.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/LayeredRules.h"
#include "storage/ManagedRules.h"
#include "storage/PreviousDefault.h"
#include "storage/RulesStore.h"
#include "support/NoWorkspace.h"

// The program's objects with believable data: installed browsers and applications, a rule list
// longer than the panel shows, and one routed link. Nothing is read from or written to disk.
struct Fixture {
    Fixture();

    // The detectors are handed their lists and never scan.
    NoWorkspace workspace;
    EventLoopScheduler scheduler;
    NullDesktopIntegration desktop;
    PreviousDefault previousDefault{desktop};
    NullAutostart autostart;
    RulesStore store;
    // No administrator's rules: the panel shows the user's.
    ManagedRules managed;
    LayeredRules routed{store, managed};
    BrowserDetector detector{workspace};
    InstalledAppDetector appDetector{workspace};
    InterceptDebugStore debugStore;
    MenuBarServices services{store, routed, detector, appDetector, debugStore};
    // Shots never open anything.
    NullLauncher launcher;
    RulesEngine engine{routed, debugStore, launcher, ownBundleID()};
    MenuBarManager manager;
};
