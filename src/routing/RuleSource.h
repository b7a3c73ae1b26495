#pragma once

#include "routing/LinkRewriter.h"
#include "routing/Rule.h"

#include <QList>
#include <QString>

// What the engine reads for every link: the user's ordered rules, the fallback browser and how a
// link is rewritten before the rules see it. The rules store keeps them.
class RuleSource {
public:
    virtual ~RuleSource() = default;
    virtual const QList<Rule> &rules() const = 0;
    // How many of the first rules an administrator set, which the user cannot change.
    virtual qsizetype managedCount() const { return 0; }
    // Empty when none is set.
    virtual const QString &fallbackBrowserID() const = 0;
    // Whether a link that no rule catches is to be chosen by the user where that is possible.
    virtual bool fallbackAsk() const = 0;
    // The fallback browser's profile (empty: its default) and whether it opens a private window.
    virtual const QString &fallbackProfile() const = 0;
    virtual bool fallbackPrivate() const = 0;
    virtual RewriteOptions rewriteOptions() const = 0;
};
