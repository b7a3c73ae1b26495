#pragma once

#include "platform/BrowserProfiles.h"

#include <QString>
#include <QStringList>

#include <optional>

// The program's own bundle identifier; on Linux the id of its desktop entry.
inline constexpr char16_t kOwnBundleID[] = u"com.zorvet.Pathwick";
inline QString ownBundleID() { return QString::fromUtf16(kOwnBundleID); }

// What an application bundle (on Linux a desktop entry) says about itself.
struct BundleInfo {
    QString identifier;
    std::optional<QString> localizedName;   // the name in the user's language, where it has one
    std::optional<QString> unlocalizedName;
    // Removed by whoever installed it: its identifier is taken (copies in folders of lower
    // precedence do not count) but it is not an application any more.
    bool hidden = false;
    // False when the bundle asks not to be listed, or is meant for other desktops.
    bool shownToUser = true;
    // Its command or bus name starts this program: never a browser to offer or open links in.
    bool startsThisProgram = false;
    // The URL schemes it says it opens (its x-scheme-handler types), lower case, in its order.
    QStringList urlSchemes{};
    // It says it is a web browser (the WebBrowser category).
    bool webBrowser = false;
    // The icon it names for itself: an icon-theme name or an absolute file path; empty for none.
    QString icon{};

    // The name to show: the localized one, else the unlocalized one, else `fallback`. An empty
    // name counts as a name.
    QString nameOr(const QString &fallback) const
    {
        return localizedName.value_or(unlocalizedName.value_or(fallback));
    }
};

// The system's registry of installed applications, as the rest of the program sees it. The
// lookups are safe to call from any thread. A workspace that overrides nothing knows no
// applications beyond what `applicationLocation` finds.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Location of the installed application with this bundle identifier, or none.
    virtual std::optional<QString> applicationLocation(const QString &bundleID) const = 0;

    // Bundle identifiers of every application that can open links of `scheme`, in the
    // registry's order.
    virtual QStringList applicationsForURLScheme(const QString &scheme) const { return {}; }

    // The icon the application with this bundle identifier names for itself: an icon-theme name
    // or an absolute file path; empty when it names none or is not installed.
    virtual QString iconName(const QString &bundleID) const { return {}; }

    // Bundle identifier of the application the desktop opens links of `scheme` with, or none.
    virtual std::optional<QString> defaultApplicationForURLScheme(const QString &scheme) const
    {
        return std::nullopt;
    }

    // The bundle at `location` (as `applicationLocation` gives it), or none when it cannot be
    // opened. Its identifier is the one the location alone implies.
    virtual std::optional<BundleInfo> bundleAt(const QString &location) const { return std::nullopt; }

    // The folders that hold installed applications, highest precedence first.
    virtual QStringList applicationFolders() const { return {}; }

    // Whether a folder entry with this file name is an application bundle, which a folder walk
    // looks at and never enters.
    virtual bool isBundleName(const QString &fileName) const { return false; }

    // The bundle found at `relativePath` ("vendor/chat.desktop") inside the application folder
    // `folder`, with the identifier that place gives it; none when it cannot be opened. A hidden
    // bundle is returned, marked hidden, even when nothing else about it can be read.
    virtual std::optional<BundleInfo> bundleInFolder(const QString &folder,
                                                     const QString &relativePath) const
    {
        return std::nullopt;
    }

    // The packaging, private mode and profiles of the browser with this identifier, installed at
    // `location`. Reads the browser's own files, so it belongs off the main thread.
    virtual BrowserTraits browserTraits(const QString &bundleID, const QString &location) const
    {
        return {};
    }
};
