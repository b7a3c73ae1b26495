#pragma once

// The desktop session the program runs in.
namespace Session {
// Whether a display can be opened, so that the tray and windows can be shown. Asked before the
// GUI application object exists, because that one aborts the process when it finds no display.
bool displayAvailable();
// SIGTERM, SIGINT and SIGHUP (logout, kill, a closed terminal) end the event loop normally, so
// the program's termination steps run.
void quitOnTerminationSignals();
} // namespace Session
