// Pathwick's KWin script: tells the running Pathwick which window is active, as KWin tells no
// ordinary client. Pathwick loads it over org.kde.KWin /Scripting at start and unloads it at
// quit. It calls Pathwick's own connection by its unique name, found once, so that a Pathwick
// that has gone is never started again by a change of focus.
(function () {
    var owner = "";
    function report(window) {
        if (owner === "")
            return;
        callDBus(owner, "/com/zorvet/Pathwick/KWin", "com.zorvet.Pathwick.KWin", "WindowActivated",
                 window ? String(window.desktopFileName || "") : "", window ? window.pid : 0);
    }
    // KWin 6 calls a client a window; KWin 5 has only the older names.
    var activated = workspace.windowActivated !== undefined ? workspace.windowActivated : workspace.clientActivated;
    function active() {
        return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
    }
    activated.connect(report);
    callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
             "com.zorvet.Pathwick", function (name) {
                 owner = String(name);
                 report(active());
             });
})();
