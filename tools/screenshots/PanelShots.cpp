/*
 * Saves the panel with Debug Mode off and then on, toggling it open and closed again in each pass;
 * a failed picture makes the result false without stopping the other.
 */
#include "Fixture.h"
#include "Shots.h"

#include "menubar/PanelWindow.h"

bool panelShots(const ShotContext &context)
{
    Fixture &f = context.fixture;
    bool ok = true;
    for (const bool debug : {false, true}) {
        // Drawn afresh, in the font of the moment.
        f.store.setDebugModeEnabled(!debug);
        f.store.setDebugModeEnabled(debug);
        f.manager.togglePanel();
        PanelWindow *panel = f.manager.panel();
        ok = panel && context.save(*panel, debug ? QStringLiteral("panel-debug") : QStringLiteral("panel")) && ok;
        f.manager.togglePanel();
    }
    return ok;
}
