#pragma once

// Sends the program's log messages to the systemd journal (identifier "pathwick", the category
// split into subsystem and category fields), or to standard error when there is no journal.
namespace JournalLog {
void install();
bool journalAvailable();
} // namespace JournalLog
