#pragma once

#include <QList>
#include <QStringList>

#include <string>

// Detected records as "id|name|location" lines, so that a mismatch prints readably.
template <typename Record>
std::string describe(const QList<Record> &records)
{
    QStringList lines;
    for (const Record &record : records)
        lines << record.id + u'|' + record.name + u'|' + record.appURL;
    return lines.join(u'\n').toStdString();
}

inline std::string describe(const QStringList &lines)
{
    return lines.join(u'\n').toStdString();
}
