#pragma once

#include <QByteArray>

class QDateTime;

// Sends the program's log messages to the systemd journal (identifier "pathwick", the category
// split into subsystem and category fields), or to standard error when there is no journal; and
// then, when standard error is no terminal, also to LogFile::defaultPath() with the time of each
// line.
namespace JournalLog {
void install();
bool journalAvailable();
// ISO 8601 with milliseconds and the offset from UTC: "2026-12-19T01:40:00.123+01:00".
QByteArray timeStamp(const QDateTime &time);
} // namespace JournalLog
