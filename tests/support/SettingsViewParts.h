#pragma once

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "storage/PreviousDefault.h"
#include "storage/RulesStore.h"
#include "support/FakeAutostart.h"
#include "support/NoWorkspace.h"
#include "support/RecordingDesktop.h"

// What a settings view is made from, with nothing of the machine's own: Chromium and Firefox
// detected, no applications until a user of this sets them.
struct SettingsViewParts {
    SettingsViewParts()
    {
        browsers.setBrowsers({{"org.chromium.Chromium", "Chromium", {}}, {"org.mozilla.firefox", "Firefox", {}}});
    }

    NoWorkspace workspace;
    RulesStore store;
    BrowserDetector browsers{workspace};
    InstalledAppDetector apps{workspace};
    RecordingDesktop desktop;
    PreviousDefault previousDefault{desktop};
    FakeAutostart autostart;
};
