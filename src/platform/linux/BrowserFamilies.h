#pragma once

#include "platform/BrowserProfiles.h"

#include <QString>
#include <QStringList>

#include <optional>

// The browsers whose profiles and private windows Pathwick knows, by desktop-entry id: where each
// install keeps its profiles and which arguments open a link in one of them.
namespace BrowserFamilies {

enum class Family { firefox, chromium };

// The folders the profile locations are relative to, as the browser itself would take them.
struct Homes {
    QString home;
    QString configHome;       // $XDG_CONFIG_HOME, or ~/.config
    QString chromeConfigHome; // $CHROME_CONFIG_HOME, or configHome: Chromium's own override

    static Homes fromEnvironment();
};

struct Install {
    Family family;
    Packaging packaging;
    // Firefox family: the folders that may hold profiles.ini, the first that does being the one
    // the browser uses. Chromium family: the user-data folders holding "Local State".
    QStringList profileRoots;
    // The switch that opens a private window.
    QString privateSwitch;
};

// None for a browser outside the known families.
std::optional<Install> installOf(const QString &bundleID, const Homes &homes);

// A found profile, with the absolute folder that the browser keeps it in.
struct Profile {
    BrowserProfile profile;
    QString folder;
};

// Read from the install's own files; a missing, unreadable or half-written file gives none.
QList<Profile> profilesOf(const Install &install);
// The files profilesOf reads, whether they are there or not: each root's profiles.ini or
// "Local State".
QStringList profileFiles(const Install &install);

// What goes into the browser's command before the link so that it opens in `profileKey` (empty:
// the default profile) and, when asked, in a private window. Whatever cannot be done is left out
// and said in `warnings`, one line each.
struct Arguments {
    QStringList arguments;
    QStringList warnings;
};
Arguments launchArguments(const QString &bundleID, const QString &profileKey, bool privateWindow, const Homes &homes);

// The packaging a desktop file's location shows, for browsers outside the known families.
Packaging packagingAt(const QString &location);

} // namespace BrowserFamilies
