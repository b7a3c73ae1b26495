#pragma once

#include <QString>

#include <memory>

class QSettings;

// Where the user's settings live: $XDG_CONFIG_HOME/zorvet/Pathwick.conf on Linux, the defaults
// domain com.zorvet.Pathwick on macOS. Named here rather than taken from the application object,
// so that every process of the program (and the tests' helpers) reach the same file.
namespace UserSettings {

inline const QString organization = QStringLiteral("zorvet");
inline const QString application = QStringLiteral("Pathwick");

std::unique_ptr<QSettings> open();

} // namespace UserSettings
