#pragma once

#include <functional>

// The desktop session the program runs in.
namespace Session {
// Whether a display can be opened, so that the tray and windows can be shown. Asked before the
// GUI application object exists, because that one aborts the process when it finds no display.
bool displayAvailable();
// SIGTERM, SIGINT and SIGHUP (logout, kill, a closed terminal) call `quit` on the event loop, so
// the program's termination steps run.
void quitOnTerminationSignals(std::function<void()> quit);
} // namespace Session
