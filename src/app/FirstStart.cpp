/*
 * Picks a fallback browser once, when none has been stored, by asking which browser was the
 * default before. The question has a time limit, because the first link waits behind it. Both
 * failures store nothing, so a later start asks again.
 */
#include "app/FirstStart.h"

#include "app/AppLog.h"
#include "detectors/BrowserDetector.h"
#include "storage/RulesStore.h"

#include "platform/BoundedAnswer.h"

#include <chrono>

namespace {

// This runs before the first link is routed, so GLib gets this long to say.
constexpr std::chrono::seconds kLookupBound{3};

} // namespace

bool setFallbackOnFirstStart(RulesStore &store, const Workspace &workspace)
{
    if (store.fallbackBrowserIDStored())
        return false;
    const std::optional<QString> answer = BoundedAnswer<QString>(kLookupBound)(
        [&workspace] { return BrowserDetector::previousDefault(workspace); });
    // No answer means the time ran out; an empty answer, handled below, means the lookup finished
    // and found no browser.
    if (!answer) {
        qCWarning(lcLifecycle).noquote()
            << QStringLiteral("First start: GLib did not say within %1 s which browser had the links before (is "
                              "there a symlink loop in an applications folder?); no fallback browser is set.")
                   .arg(kLookupBound.count());
        return false;
    }
    const QString &browser = *answer;
    if (browser.isEmpty()) {
        qCWarning(lcLifecycle) << "First start: no browser is installed, so links that no rule catches open nowhere.";
        return false;
    }
    // Setting the id changes the store, and the save is requested separately. With an id stored,
    // the check at the top ends later calls early.
    store.setFallbackBrowserID(browser);
    store.requestSave();
    qCInfo(lcLifecycle).noquote()
        << QStringLiteral("First start: links that no rule catches open in %1, the browser that had them before.").arg(browser);
    return true;
}
