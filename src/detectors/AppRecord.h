#pragma once

#include "platform/BrowserProfiles.h"

#include <QHash>
#include <QList>
#include <QString>

// One installed browser or application. Equal and hashed by `id` alone.
struct AppRecord {
    QString id;     // bundle identifier: the desktop-entry id without ".desktop"
    QString name;   // shown to the user
    QString appURL; // location: the desktop file's path
    // Browsers only: what Pathwick knows of the install beyond its entry.
    Packaging packaging = Packaging::native;
    bool hasPrivateWindow = false;
    QList<BrowserProfile> profiles{};
    // Applications only: the URL schemes its entry says it opens, and whether it says it is a
    // web browser.
    QStringList urlSchemes{};
    bool webBrowser = false;
    // What its entry names as its icon: an icon-theme name or a file's path; empty for none.
    QString icon{};

    friend bool operator==(const AppRecord &a, const AppRecord &b) { return a.id == b.id; }
};
inline size_t qHash(const AppRecord &record, size_t seed = 0) { return qHash(record.id, seed); }

// What the browser detector and the installed-app detector list.
using BrowserInfo = AppRecord;
using AppInfo = AppRecord;

// The name to show for a bundle identifier: the name of the first record with exactly that id;
// else the last non-empty piece of the id cut at dots; else the id itself.
QString displayName(const QString &bundleID, const QList<AppRecord> &known);

// The browser a rule or the fallback opens, as "Firefox · Work": its display name and, when a
// profile is named, that profile's name (its key when the browser lists no such profile).
QString targetName(const QString &bundleID, const QString &profileKey, const QList<AppRecord> &browsers);

// Orders by name with the collation of the user's locale. Records whose names compare equal
// keep the order they had; names that differ only in letter case do not compare equal.
void sortByName(QList<AppRecord> &records);
