#!/usr/bin/env bash
# Installs the Debian packages Pathwick builds, runs and tests with, skipping those already there.
set -euo pipefail

packages=(
  # build and test tools
  cmake g++ make pkg-config clang
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # toolkit, regular expressions, desktop entries, X11, journal
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland libqt6svg6 libxkbcommon-dev
  # Qt's Wayland connection and surfaces (its native interface), and the xdg-activation client
  # code generated from the protocol's description
  qt6-base-private-dev libwayland-dev wayland-protocols
  libicu-dev
  # Qt Linguist's lupdate and lrelease for the translations, and Qt's own translations of its
  # standard buttons and dialogs
  qt6-l10n-tools qt6-translations-l10n
  libglib2.0-dev libglib2.0-bin desktop-file-utils
  libxcb1-dev libxcb-ewmh-dev libxcb-xinput-dev
  libsystemd-dev
  # the public suffix list and its library, which tell a host's registrable domain
  libpsl-dev publicsuffix
  # a real X server, a real session bus and desktop helpers for the end-to-end tests
  xvfb xauth dbus dbus-x11 xdotool x11-utils xdg-utils imagemagick
  # the accessibility bus and its registry, and the AT-SPI client the accessibility tests read
  # the windows with, as a screen reader does
  at-spi2-core python3-pyatspi
  # a tray that embeds icons, for the tray tests and pictures
  trayer
  # a real Wayland compositor for the Wayland tests, run headless, with its screenshot and
  # typing tools
  sway grim wtype
  # KDE Plasma's compositor and shell, for the tests under the real KWin and its tray, the
  # desktop's shell package plasmashell loads (org.kde.plasma.desktop), and the description of
  # KWin's fake-input protocol, with which the tests type on KWin's seat
  kwin-wayland plasma-workspace plasma-desktop-data qtwayland5 plasma-wayland-protocols
  # the desktop portal, which hands sandboxed applications' links on, with KDE's implementation
  xdg-desktop-portal xdg-desktop-portal-kde
  # GNOME Shell, for the tests under the real Shell with Pathwick's extension, and the logind
  # stand-in it needs on a system bus of its own
  gnome-shell python3-dbusmock
  # the Shell's AppIndicator extension, which shows tray icons in its top bar, and GTK's portal
  # backend, which the desktop portal uses under GNOME
  gnome-shell-extension-appindicator xdg-desktop-portal-gtk
  # the Debian package and what checks it: its dependencies (dpkg-shlibdeps, which needs file),
  # the manual page made from --help, lintian, AppStream and man
  dpkg-dev file help2man lintian appstream man-db
  # checks the rules document's JSON Schema against documents the program writes and refuses
  python3-jsonschema
  # real browsers that links are routed to in the tests, and the GIO module desktops load
  # (it changes what GLib makes of links, so the tests must have it)
  firefox-esr chromium gvfs
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
