#pragma once

#include "platform/Workspace.h"

// Installed applications as GIO sees the desktop entries of the XDG data folders. A bundle
// identifier is a desktop-entry id without ".desktop"; a location is the desktop file's path.
class LinuxWorkspace : public Workspace {
public:
    std::optional<QString> applicationLocation(const QString &bundleID) const override;
    // "gio launch <desktop file> <link>"
    OpenerCommand openerCommand(const QString &location, const QString &bundleID,
                                const QString &link) const override;
};
