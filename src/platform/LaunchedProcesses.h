#pragma once

#include "platform/ProcessAncestry.h"

#include <QString>

#include <optional>

// The processes this program started for links, remembered for a few seconds: long enough to
// know a link that a browser hands straight back (its command opens links with the default
// browser, which is this program).
class LaunchedProcesses {
public:
    virtual ~LaunchedProcesses() = default;
    // The browser that a process of `sender` (the sender or one it descends from) was started as
    // for `linkText` (or for a link that `linkText` begins with: a command that adds to the link
    // each time round is still the same loop) within the last few seconds; none otherwise.
    virtual std::optional<QString> launchedFor(const ProcessAncestry &sender, const QString &linkText) const = 0;
};
