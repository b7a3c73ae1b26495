#pragma once

#include "routing/Launcher.h"

class Workspace;

// Opens a link in an installed application by running the platform's opener as a separate
// process with an argument list (never a shell). Returns at once; the outcome is only logged.
class BrowserLauncher : public Launcher {
public:
    static BrowserLauncher &shared();
    explicit BrowserLauncher(const Workspace &workspace);

    void open(const QString &linkText, const QString &bundleID) override;

private:
    const Workspace &m_workspace;
};
