#!/usr/bin/env bash
# Builds the screenshot tool and runs it on a private X server and session bus, so that it never
# touches the desktop's own tray. The sets of shots live in tools/screenshots (one function per
# set, listed in main.cpp); arguments after the build folder pick sets by name.
#   scripts/screenshots.sh [build folder] [set...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --in-session ]; then
  shift
  # A tray that embeds icons, at the top right like many desktops' panels, when one is installed.
  tray=
  if command -v trayer >/dev/null; then
    trayer --edge top --align right --widthtype request --height 26 --margin 8 \
      --transparent true --alpha 0 --tint 0x2e2e32 &
    tray=$!
    sleep 1
  fi
  status=0
  QT_QPA_PLATFORM=xcb "$@" || status=$?
  [ -z "$tray" ] || kill "$tray" 2>/dev/null || true
  exit "$status"
fi

build=${1:-build}
shift || true
out=docs/screenshots
cmake --build "$build" --target pathwick_screenshots -j "$(nproc)"
mkdir -p "$out"
xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session -- \
  "$0" --in-session "$build/tools/screenshots/pathwick_screenshots" "$out" "$@"
