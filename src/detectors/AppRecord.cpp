#include "detectors/AppRecord.h"

#include <QCollator>

#include <algorithm>

QString displayName(const QString &bundleID, const QList<AppRecord> &known)
{
    for (const AppRecord &record : known) {
        if (record.id == bundleID)
            return record.name;
    }
    const QStringList pieces = bundleID.split(u'.', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? bundleID : pieces.last();
}

void sortByName(QList<AppRecord> &records)
{
    const QCollator collator; // the user's locale, case-sensitive
    std::stable_sort(records.begin(), records.end(), [&collator](const AppRecord &a, const AppRecord &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}
