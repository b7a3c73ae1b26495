#pragma once

#include "routing/Link.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the running service is asked to do by its own command line and by the desktop, beyond
// the desktop's links (which go to the URL interceptor).
class ServiceRequests {
public:
    virtual ~ServiceRequests() = default;
    // Links and absolute file paths from the command line; routed without source applications.
    // The command line's focus token goes with the first link.
    virtual void openURLs(const QList<Link> &links, const QString &activationToken) = 0;
    virtual void openFiles(const QStringList &absolutePaths) = 0;
    // Shows the settings window; the focus token of the request lets it come to the front.
    virtual void activate(const QString &activationToken) = 0;
    virtual void openSettings() = 0;
    // Makes the next link that arrives ask which browser opens it, whatever the rules say.
    // False where nobody can be asked (no display): the next link goes where the rules send it.
    virtual bool askForNextLink() = 0;
    // Takes a rules document in (`merge`: keeps the rules it does not name). The one line that
    // says what changed, or an error that says why nothing did.
    struct ImportReply {
        QString summary;
        QString error;
    };
    virtual ImportReply importRules(const QByteArray &document, bool merge) = 0;
    virtual void quit() = 0;
};
