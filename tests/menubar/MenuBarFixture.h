/*
 * Builds the set of objects that menu bar tests run against: a rules store, detectors, a routing
 * engine that hands its launches to a recording launcher, and a factory for the settings content.
 * Members are initialised in declaration order and the later ones take the earlier ones, so moving
 * one up could pass on an object not yet built. The helpers after it make rules and links from
 * short arguments.
 */
#pragma once

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "menubar/MenuBarManager.h"
#include "menubar/MenuBarServices.h"
#include "platform/Autostart.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Link.h"
#include "routing/Rule.h"
#include "routing/RulesEngine.h"
#include "settings/SettingsView.h"
#include "storage/LayeredRules.h"
#include "storage/ManagedRules.h"
#include "storage/PreviousDefault.h"
#include "storage/RecentLinks.h"
#include "storage/RulesStore.h"
#include "support/FakeScheduler.h"
#include "support/NoWorkspace.h"
#include "support/RecordingDesktop.h"
#include "support/RecordingLauncher.h"

#include <QList>
#include <QTemporaryDir>

// The shared objects of the tray, made afresh for each test.
struct MenuBarFixture {
    NoWorkspace workspace;
    RulesStore store;
    // Where a test puts an administrator's rules file: ManagedRules::relativePath under it,
    // then managed.reload().
    QTemporaryDir managedFolder;
    // The folder has to exist by now, as its path is read while this member is initialised.
    ManagedRules managed{{managedFolder.path()}};
    LayeredRules routed{store, managed};
    BrowserDetector detector{workspace};
    InstalledAppDetector appDetector{workspace};
    InterceptDebugStore debugStore;
    MenuBarServices services{store, routed, detector, appDetector, debugStore};
    RecordingLauncher launcher;
    RulesEngine engine{routed, debugStore, launcher, ownBundleID()};
    RecordingDesktop desktop;
    PreviousDefault previousDefault{desktop};
    NullAutostart autostart;
    RecentLinks recent{debugStore, store};
    // The program's settings window content over these objects, its links opened again by the
    // engine as the program's are.
    MenuBarManager::SettingsContent settingsContent = [this] {
        // The lambda holds the fixture's address, so the fixture must outlive the widgets made
        // through it.
        return new SettingsView(store, detector, appDetector, previousDefault, autostart,
                                SettingsView::RecentLinksAccess{recent, [this](const LaunchRequest &request) {
                                                                    engine.openChosen(request);
                                                                }});
    };
};

inline Rule makeRule(const QString &name, const QString &pattern, const QString &browser,
                     bool enabled = true, std::optional<QString> source = std::nullopt)
{
    // Each call draws a fresh id, so two rules made from the same arguments still differ.
    return Rule{QUuid::createUuid(), name, pattern, Rule::MatchType::contains, browser, enabled,
                std::move(source)};
}

inline QList<Rule> numberedRules(int count)
{
    QList<Rule> rules;
    // Counting starts at 1: a count of 2 gives Rule 1 with pattern r1 and Rule 2 with r2, and a
    // count of 0 gives an empty list.
    for (int i = 1; i <= count; ++i)
        rules.append(makeRule(QStringLiteral("Rule %1").arg(i), QStringLiteral("r%1").arg(i), "firefox"));
    return rules;
}

inline Link linkTo(const QString &text)
{
    // The text must be one that parses, because the result is dereferenced at once.
    return *Link::parse(text);
}
