#pragma once

#include "platform/Workspace.h"

// Installed applications as GIO sees the desktop entries of the XDG data folders. A bundle
// identifier is a desktop-entry id without ".desktop"; a location is the desktop file's path.
// GIO reads the XDG variables once per process, at its first use.
class LinuxWorkspace : public Workspace {
public:
    std::optional<QString> applicationLocation(const QString &bundleID) const override;
    // The entry's Icon key.
    QString iconName(const QString &bundleID) const override;

    // The handlers of "x-scheme-handler/<scheme>" in GIO's order.
    QStringList applicationsForURLScheme(const QString &scheme) const override;
    // GIO's default for the scheme: the user's choice in mimeapps.list, else the first handler.
    std::optional<QString> defaultApplicationForURLScheme(const QString &scheme) const override;
    // The identifier is the file name without ".desktop", as GIO gives it to a lone file.
    std::optional<BundleInfo> bundleAt(const QString &location) const override;
    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS folder's applications, as GLib
    // resolves them (with the XDG defaults); a folder named twice is given once.
    QStringList applicationFolders() const override;
    // "*.desktop", the extension compared without regard to case.
    bool isBundleName(const QString &fileName) const override;
    // The freedesktop desktop-file id: "vendor/chat.desktop" is "vendor-chat".
    std::optional<BundleInfo> bundleInFolder(const QString &folder,
                                             const QString &relativePath) const override;
    // The known browser families' own files, under the folders of this process's environment.
    BrowserTraits browserTraits(const QString &bundleID, const QString &location) const override;
};
