# The Debian package, made by CPack from what `cmake --install` puts under /usr: `make package`
# builds it for users, and the package tests build it from the test build.

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE PATHWICK_DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT PATHWICK_DEB_ARCH)
  set(PATHWICK_DEB_ARCH amd64)
endif()
set(PATHWICK_DEB_FILE pathwick_${PROJECT_VERSION}_${PATHWICK_DEB_ARCH}.deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pathwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PATHWICK_MAINTAINER}")
# The desktop entry and the bus service name the program by the prefix seen at install time:
# with DESTDIR that is /usr, not CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME ${PATHWICK_DEB_FILE})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PATHWICK_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What shlibdeps cannot see: the programs Pathwick runs (gio and gdbus to open browsers,
# xdg-settings to become the default), Qt's SVG plugins for its icons, Qt's Wayland platform
# for its windows on Wayland sessions, and a session bus, which is how every link reaches it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libglib2.0-bin, xdg-utils, libqt6svg6, qt6-wayland, default-dbus-session-bus | dbus-session-bus")
# Qt's own translations, for its standard buttons and dialogs in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pathwick is installed as the default web browser. Every web link opened in any
application reaches it first and is opened in the browser that the first
matching rule names: the link contains a text, its host is a given name, it
starts with a text, or a regular expression matches it, optionally only for
links from one application. Links no rule catches open in a fallback browser.
.
It lives in the tray, with a drop-down panel and a settings window, and routes
links without any window when there is no display.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/data/debian/postinst ${PROJECT_SOURCE_DIR}/data/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
