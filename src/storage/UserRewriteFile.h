#pragma once

#include "routing/RewriteData.h"

#include <QString>

// The user's own redirect wrappers and tracking parameters, in a file of the same shape as the
// built-in list, beside the settings file.
namespace UserRewriteFile {
// $XDG_CONFIG_HOME/zorvet/rewrite.json on Linux.
QString path();
// The built-in list, extended by the file at `path` when there is one. A file that cannot be
// read or is not of the right shape gives one warning, and the built-in list alone applies.
RewriteData load(const QString &path);
} // namespace UserRewriteFile
