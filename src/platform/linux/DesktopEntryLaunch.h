#pragma once

#include "routing/LaunchRequest.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

class Workspace;
struct _GDBusConnection;
struct _GKeyFile;

// The GLib part of opening a link in a desktop entry: finding the entry, reading it, and either
// naming the bus that starts it or spawning its command. It blocks only as long as GLib does,
// touches no Qt object and may run on any thread.
namespace DesktopEntryLaunch {

struct Outcome {
    enum class Kind {
        notFound, // no installed entry has the id
        refused,  // the entry cannot take the link, or its command could not be started
        overBus,  // DBusActivatable: `busName` is to get the link through its Open call
        spawned,  // `pid` runs the entry's command, a child of this process that it must reap
    };
    Kind kind = Kind::notFound;
    QString location; // the desktop file, when there is one
    QString reason;   // refused: why, for the log
    QString busName;
    pid_t pid = -1;
};

enum class Spawning {
    // A command that takes the link by %u or %U alone, outside a terminal, is started here with
    // the launch variables GLib would give it; GLib starts any other.
    directWhereGLibAddsNothing,
    // GLib starts every command, through its helper program that sets the launch record's pid.
    throughGLib,
};

// Opens `request.linkText` in the entry of `request.bundleID` as `workspace` finds it.
// `extraArguments` go into the entry's command just before the link's field code; an entry that
// the bus starts is then started by its command, since its Open call takes none. The child's
// standard error is `stderrFd` when it is not -1, and this process's own otherwise.
Outcome launch(const Workspace &workspace, const LaunchRequest &request,
               const QStringList &extraArguments, int stderrFd,
               Spawning spawning = Spawning::directWhereGLibAddsNothing);

// Whether the entry (read from `location`) starts this program, under whatever name: it is
// started over the bus under this program's own bus name (a copy of its entry in a sub-folder,
// which GLib lists as "sub-com.zorvet.Pathwick", still is), or its command runs this program's
// binary. Such an entry offered as a browser would hand every link straight back here.
bool startsThisProgram(_GKeyFile *entry, const QString &location);

// While it lives, GLib's connection to the session bus stays open. GLib announces every launch on
// that connection, and when nobody else holds it, closes it after each launch and opens a new one
// for the next, which costs more than the rest of the launch.
class SessionBusHold {
public:
    SessionBusHold();
    ~SessionBusHold();
    SessionBusHold(const SessionBusHold &) = delete;
    SessionBusHold &operator=(const SessionBusHold &) = delete;

private:
    _GDBusConnection *m_bus;
};

} // namespace DesktopEntryLaunch
