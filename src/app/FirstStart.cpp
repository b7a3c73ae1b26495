#include "app/FirstStart.h"

#include "app/AppLog.h"
#include "detectors/BrowserDetector.h"
#include "storage/RulesStore.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

// GLib's index of the applications folders can walk for ever (a symlink loop in one), and this
// runs before the first link is routed: the lookup gets a thread of its own and this long.
constexpr std::chrono::seconds kLookupBound{3};

std::optional<QString> previousDefaultWithin(const Workspace &workspace, std::chrono::seconds bound)
{
    auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> found = answer->get_future();
    std::thread([answer, &workspace] { answer->set_value(BrowserDetector::previousDefault(workspace)); }).detach();
    if (found.wait_for(bound) != std::future_status::ready)
        return std::nullopt;
    return found.get();
}

} // namespace

bool setFallbackOnFirstStart(RulesStore &store, const Workspace &workspace)
{
    if (store.fallbackBrowserIDStored())
        return false;
    const std::optional<QString> answer = previousDefaultWithin(workspace, kLookupBound);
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
    store.setFallbackBrowserID(browser);
    store.requestSave();
    qCInfo(lcLifecycle).noquote()
        << QStringLiteral("First start: links that no rule catches open in %1, the browser that had them before.").arg(browser);
    return true;
}
