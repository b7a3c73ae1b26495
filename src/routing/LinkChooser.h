#pragma once

#include "routing/Rule.h"

#include <QString>
#include <QStringList>

// One link for the user to choose a browser for.
struct ChoiceRequest {
    QString linkText;
    QStringList sourceAppIDs;
    // The focus token that came with the link, if any: it lets the chooser come to the front.
    QString activationToken;
    // What to offer, the one to select first: a rule's targets when it asks among some; empty
    // for every browser.
    QList<RuleTarget> targets{};

    friend bool operator==(const ChoiceRequest &, const ChoiceRequest &) = default;
};

// Lets the user pick the browser for a link. The engine has one only where the user can be
// asked (a display); without one, a link meant for the chooser takes the fallback's road.
class LinkChooser {
public:
    virtual ~LinkChooser() = default;
    // Whether the user wants to choose this arriving link whatever the rules say. Asked once per
    // link, as it arrives; a request good for one link is used up by the answer.
    virtual bool askRequested() = 0;
    // Shows the link to the user. Returns at once.
    virtual void choose(const ChoiceRequest &request) = 0;
};
