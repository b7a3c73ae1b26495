/*
 * Gives browsers and applications the same lookup of names and the same ordering: the public
 * overloads pass their lists to two templates, which need a record to have an `id` and a `name`.
 */
#include "detectors/AppRecords.h"

#include <QCollator>

#include <algorithm>

namespace {

template <typename Record>
QString nameFrom(const QString &bundleID, const QList<Record> &known)
{
    for (const Record &record : known) {
        if (record.id == bundleID)
            return record.name;
    }
    // With no record for it, "org.gnome.Epiphany" is shown as "Epiphany"; an id holding only dots
    // is shown unchanged.
    const QStringList pieces = bundleID.split(u'.', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? bundleID : pieces.last();
}

template <typename Record>
void sortRecords(QList<Record> &records)
{
    const QCollator collator; // the user's locale, case-sensitive
    std::stable_sort(records.begin(), records.end(), [&collator](const Record &a, const Record &b) {
        return collator.compare(a.name, b.name) < 0;
    });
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

void sortByName(QList<BrowserInfo> &records)
{
    sortRecords(records);
}

void sortByName(QList<AppInfo> &records)
{
    sortRecords(records);
}
