#pragma once

#include <QString>

// QSettings guards each write of `file` with the lock file "<file>.lock", and Qt guards the
// removal of a stale lock with "<lock>.rmlock". Qt's owner holds an advisory lock on its file
// for as long as it owns it. Qt itself counts a lock file as stale only when the process it names
// is gone or its 30 s are up, so a file left by a process killed at the wrong moment (empty, or
// naming a pid that now belongs to another live process of the same name) makes every save wait
// for up to 30 s on the main thread. Removes such files that no process holds a lock on, with the
// lock calls Qt's owner makes; returns how many.
int removeAbandonedLocks(const QString &file);
