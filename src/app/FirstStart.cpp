#include "app/FirstStart.h"

#include "app/AppLog.h"
#include "detectors/BrowserDetector.h"
#include "storage/RulesStore.h"

bool setFallbackOnFirstStart(RulesStore &store, const Workspace &workspace)
{
    if (store.fallbackBrowserIDStored())
        return false;
    const QString browser = BrowserDetector::previousDefault(workspace);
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
