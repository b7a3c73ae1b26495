#pragma once

#include <QList>
#include <QString>

// Debian's Firefox ESR and Chromium in a private home: profiles prepared so that they start
// straight to the page, with the background work their own preferences can turn off turned off.
// Their desktop entries stay as installed, but for one thing: Chromium refuses to run as root
// without --no-sandbox, so a copy of its entry adds that when the tests run as root.
namespace RealBrowsers {

inline constexpr char16_t kFirefox[] = u"firefox-esr";
inline constexpr char16_t kChromium[] = u"chromium";

// Whether Debian's package of that browser is installed.
bool installed(const QString &id);

// A Firefox profile under `configHome` (where Firefox looks when XDG_CONFIG_HOME is set), chosen
// for this installation.
void prepareFirefox(const QString &configHome);
// The preferences that start a Firefox profile straight to the page, in the profile at `folder`;
// with a `language`, its pages are asked for in that language.
void prepareFirefoxProfile(const QString &folder, const QString &language = {});
// Chromium's user data folder under `configHome`, past its first run.
void prepareChromium(const QString &configHome);
// The same preferences for Chromium's profile `folder` ("Profile 1").
void prepareChromiumProfile(const QString &configHome, const QString &folder, const QString &language = {});

// A copy of Chromium's entry as <applications>/<id>.desktop that runs without the sandbox when
// this process is root; returns its path.
QString chromiumEntryCopy(const QString &applications, const QString &id);

// The processes of a session are those whose HOME is `home`, or that have a file below it open.
// The browser's main processes among them (not its helper processes):
QList<qint64> mainProcesses(const QString &home, const QString &id);
// Ends every process of the session, and waits until they are gone.
void endProcessesOf(const QString &home);

} // namespace RealBrowsers
