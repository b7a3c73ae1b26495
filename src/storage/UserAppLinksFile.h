#pragma once

#include "routing/AppLinks.h"

#include <QString>

// The user's own forms of web links for applications, in a file of the same shape as the
// built-in list, beside the settings file.
namespace UserAppLinksFile {
// $XDG_CONFIG_HOME/zorvet/app-links.json on Linux.
QString path();
// The built-in list, extended by the file at `path` when there is one. A file that cannot be
// read or is not of the right shape gives one warning, and the built-in list alone applies.
AppLinkData load(const QString &path);
} // namespace UserAppLinksFile
