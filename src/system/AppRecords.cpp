/*
 * Finds the name to show for an application id, with one template serving both record types.
 */
#include "system/AppRecords.h"

namespace {

template <typename Record>
QString nameFrom(const QString &bundleID, const QList<Record> &known)
{
    for (const Record &record : known) {
        if (record.id == bundleID)
            return record.name;
    }
    // An unknown "org.example.Viewer" shows as "Viewer"; an id that is empty or only dots comes
    // back unchanged.
    const QStringList pieces = bundleID.split(u'.', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? bundleID : pieces.last();
}

} // namespace

QString displayName(const QString &bundleID, const QList<BrowserInfo> &known)
{
    return nameFrom(bundleID, known);
}

QString displayName(const QString &bundleID, const QList<AppInfo> &known)
{
    return nameFrom(bundleID, known);
}
