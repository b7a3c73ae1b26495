#!/usr/bin/env bash
# `make run`: after the install into PREFIX, registers the desktop entry, then starts Pathwick
# (or, when it already runs, shows its settings window). Pathwick keeps running after this
# script ends.
set -euo pipefail
prefix=${1:?usage: run.sh PREFIX}
pathwick="$prefix/bin/pathwick"

update-desktop-database "$prefix/share/applications" 2>/dev/null || true

# Links reach Pathwick over the session bus. A desktop session always has one; a bare console
# (ssh, a container) may not, so start one where the desktop would have put it.
bus_ok() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
             --method org.freedesktop.DBus.GetId >/dev/null 2>&1; }
if ! bus_ok; then
  runtime=${XDG_RUNTIME_DIR:-/tmp/pathwick-runtime-$(id -u)}
  mkdir -p -m 700 "$runtime"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
  if ! bus_ok; then
    rm -f "$runtime/bus"
    dbus-daemon --session --fork --address="$DBUS_SESSION_BUS_ADDRESS" >/dev/null
  fi
  echo "No session bus was running; started one. In other shells, before gio open or xdg-open:"
  echo "  export DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
fi

# Without a journal Pathwick keeps its own log file there, with the time of each line.
log_dir="${XDG_STATE_HOME:-$HOME/.local/state}/pathwick"
if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
     --method org.freedesktop.DBus.NameHasOwner com.zorvet.Pathwick 2>/dev/null | grep -q true; then
  "$pathwick"   # already running: shows its settings window
  echo "Pathwick was already running."
else
  setsid -f "$pathwick" >/dev/null 2>&1 </dev/null
  for _ in $(seq 50); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner com.zorvet.Pathwick 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  echo "Pathwick is running."
fi
cat <<TEXT
Make it your default browser:  "Set as Default Browser" in its settings window
Its log:                       journalctl --user -t pathwick   (without a journal: $log_dir/pathwick.log)
Try a link:                    gio open https://example.com/
Start it at login:             switch on "Start at Login" in its settings window
TEXT
