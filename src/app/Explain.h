#pragma once

// explainRoute(), the lines of `pathwick --explain`, is the routing's own, shared with the settings
// window's "Test a Link".
#include "routing/Explanation.h"

#include <QString>
#include <QStringList>

class Platform;
class QTextStream;

// The last line of `pathwick --explain`: where the service takes source applications from in
// this session, given what tells the window in front (`windowSource`, empty when nothing does).
QString sourcesLine(const QString &windowSource);

// `pathwick --explain URL [--source ID]...` over the user's stored rules, with `platform`'s
// installed applications and its session's sources: writes the lines to `out`, or a complaint to
// `err`, and returns the exit status. Opens nothing and changes nothing.
int explainStoredRules(const QString &url, const QStringList &sourceAppIDs, Platform &platform, QTextStream &out,
                       QTextStream &err);
