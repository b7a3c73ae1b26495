#include "Fixture.h"
#include "Shots.h"
#include "support/Wait.h"

#include "menubar/PanelWindow.h"
#include "routing/Link.h"

#include <QSystemTrayIcon>
#include <QTextStream>

// The icon in a tray that embeds it (the script starts one when one is installed), its warning
// state, and the panel hanging from it.
bool trayShots(const ShotContext &context)
{
    Fixture &f = context.fixture;
    QSystemTrayIcon *item = f.manager.trayIcon();
    if (!item || !waitUntil([&] { return item->geometry().isValid(); }, 3000)) {
        QTextStream(stdout) << "no tray that embeds icons: tray shots skipped\n";
        return true;
    }
    // The tray around the icon, and nothing of the screen beside it.
    const QRect around = item->geometry().adjusted(-4, -4, 4, 4);
    bool ok = true;
    // The tray's own colours do not follow the program's palette: one pair of icon shots is enough.
    if (context.scheme == QLatin1String("light")) {
        ok = context.saveArea(around, QStringLiteral("tray"));
        // A link that nothing catches, with no fallback set; the debug section keeps its example.
        const QString fallback = f.store.fallbackBrowserID();
        const std::optional<InterceptDebugEvent> example = f.debugStore.lastEvent();
        f.store.setFallbackBrowserID(QString());
        f.engine.route(*Link::parse(QStringLiteral("https://unrouted.example/")), {});
        f.store.setFallbackBrowserID(fallback);
        if (example)
            f.debugStore.setLastEvent(*example);
        waitUntil([&] { return item->toolTip() != QLatin1String("Pathwick"); }, 1000);
        ok = context.saveArea(around, QStringLiteral("tray-warning")) && ok;
        waitUntil([&] { return item->toolTip() == QLatin1String("Pathwick"); }, 5000);
    }

    f.store.setDebugModeEnabled(false);
    f.manager.togglePanel();
    if (PanelWindow *panel = f.manager.panel())
        ok = context.saveAreas({around, panel->frameGeometry()}, QStringLiteral("tray-panel")) && ok;
    f.manager.togglePanel();
    return ok;
}
