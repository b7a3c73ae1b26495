#pragma once

#include <QString>

// QSettings guards each write of `file` with the lock file "<file>.lock", and Qt guards the
// removal of a stale lock with "<lock>.rmlock". Each is created first and filled in with its
// owner's process id a moment later. A process killed in between leaves an empty file, which Qt
// counts as stale only once it is 30 s old; until then every save waits on it, on the main
// thread. Removes such empty files that no process holds; returns how many.
int removeAbandonedLocks(const QString &file);
