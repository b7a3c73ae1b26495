/*
 * Turns identifiers into the names shown to the user and orders records by those names; targetName
 * builds on displayName.
 */
#include "detectors/AppRecord.h"

#include <QCollator>

#include <algorithm>

QString displayName(const QString &bundleID, const QList<AppRecord> &known)
{
    for (const AppRecord &record : known) {
        if (record.id == bundleID)
            return record.name;
    }
    // "org.mozilla.firefox" becomes "firefox"; an id made of dots alone leaves no pieces and is
    // returned whole.
    const QStringList pieces = bundleID.split(u'.', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? bundleID : pieces.last();
}

QString targetName(const QString &bundleID, const QString &profileKey, const QList<AppRecord> &browsers)
{
    const QString browser = displayName(bundleID, browsers);
    if (profileKey.isEmpty())
        return browser;
    // The key stands in for the name until a profile of the first record with this id matches it.
    QString profile = profileKey;
    for (const AppRecord &record : browsers) {
        if (record.id != bundleID)
            continue;
        for (const BrowserProfile &each : record.profiles) {
            if (each.key == profileKey)
                profile = each.name;
        }
        break;
    }
    return browser + QStringLiteral(" · ") + profile;
}

void sortByName(QList<AppRecord> &records)
{
    const QCollator collator; // the user's locale, case-sensitive
    std::stable_sort(records.begin(), records.end(), [&collator](const AppRecord &a, const AppRecord &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}
