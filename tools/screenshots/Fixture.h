#pragma once

#include "menubar/MenuBarManager.h"
#include "menubar/MenuBarServices.h"
#include "platform/Workspace.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"

// Shots never open anything.
class NoLauncher : public Launcher {
public:
    void open(const QString &, const QString &) override {}
};

// The program's objects with believable data: installed browsers and applications, a rule list
// longer than the panel shows, and one routed link. Nothing is read from or written to disk.
struct Fixture {
    Fixture();

    RulesStore store;
    BrowserDetector detector;
    InstalledAppDetector appDetector;
    InterceptDebugStore debugStore;
    MenuBarServices services{store, detector, appDetector, debugStore};
    NoLauncher launcher;
    RulesEngine engine{store, debugStore, launcher, ownBundleID()};
    MenuBarManager manager;
};
