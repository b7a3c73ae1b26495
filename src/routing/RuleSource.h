#pragma once

#include "routing/Rule.h"

#include <QList>
#include <QString>

// What the engine reads for every link: the user's ordered rules and the fallback browser. The
// rules store keeps them.
class RuleSource {
public:
    virtual ~RuleSource() = default;
    virtual const QList<Rule> &rules() const = 0;
    // Empty when none is set.
    virtual const QString &fallbackBrowserID() const = 0;
};
