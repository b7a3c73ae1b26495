/*
 * Runs the real routing engine over a copy of the stored settings, layered with the managed rules,
 * and prints its explanation. The engine gets its own debug store and a NullLauncher, and the
 * platform answers which applications are installed and running.
 */
#include "app/Explain.h"

#include "app/StoredSettingsCopy.h"
#include "detectors/BrowserDetector.h"
#include "platform/RunningApplications.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "routing/Explanation.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/LayeredRules.h"
#include "storage/ManagedRules.h"
#include "storage/RulesStore.h"
#include "storage/UserRewriteFile.h"

#include <QTextStream>

QString sourcesLine(const QString &windowSource)
{
    if (windowSource.isEmpty())
        return QStringLiteral("Sources in this session: the sender of a link only; nothing tells which window is in front.");
    return QStringLiteral("Sources in this session: the sender of a link, and the last active and frontmost "
                          "applications from %1.")
        .arg(windowSource);
}

int explainStoredRules(const QString &url, const QStringList &sourceAppIDs, Platform &platform, QTextStream &out,
                       QTextStream &err)
{
    // Checked before any settings are loaded, so a bad URL leaves `out` untouched and returns 2.
    const std::optional<Link> link = Link::parse(url);
    if (!link) {
        err << "pathwick: not an absolute URL: " << url << '\n';
        return 2;
    }
    // A dry run reads a copy, so that loading (which may migrate old entries) writes nothing.
    StoredSettingsCopy settings;
    const RulesStore &user = settings.store();
    const ManagedRules managed(ManagedRules::systemFolders());
    const LayeredRules store(user, managed);
    InterceptDebugStore debug;
    NullLauncher noLauncher;
    RulesEngine engine(store, debug, noLauncher, ownBundleID(),
                       LinkRewriter(UserRewriteFile::load(UserRewriteFile::path())));
    // When the platform cannot tell, the browser counts as installed, so the explanation does not
    // call one missing on a mere lack of knowledge.
    engine.setInstalledCheck([&platform](const QString &bundleID) { return platform.isInstalled(bundleID).value_or(true); });
    const std::unique_ptr<RunningApplications> processes = platform.processes();
    engine.setRunningApplications([&processes] { return processes->runningBundleIDs(); });
    // The browsers' names, with their profiles', only for a rule that asks.
    std::optional<QList<BrowserInfo>> browsers;
    // The first call detects the browsers and later calls reuse the list. The optional, not the
    // list's size, marks it as done, so finding no browsers does not start another scan.
    const TargetNamer name = [&](const QString &bundleID, const QString &profile) {
        if (!browsers)
            browsers = BrowserDetector::detect(platform.workspace());
        return targetName(bundleID, profile, *browsers);
    };
    for (const QString &text : explainRoute(engine, store, *link, sourceAppIDs, name))
        out << text << '\n';
    // Describes the session rather than this link, so it is printed whatever --source named.
    out << sourcesLine(platform.windowSource()) << '\n';
    return 0;
}
