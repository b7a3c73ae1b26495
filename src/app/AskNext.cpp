/*
 * Sends the ask-next action to the service through ServiceClient and maps the returned error text,
 * empty on success, to the exit status.
 */
#include "app/AskNext.h"

#include "app/ServiceClient.h"
#include "platform/Platform.h"
#include "platform/RunningApplications.h"

#include <QTextStream>

int askForNextLink(Platform &platform)
{
    const QString error = ServiceClient::activateAction(QStringLiteral("ask-next"), *platform.processes());
    if (error.isEmpty())
        return 0;
    QTextStream(stderr) << "pathwick: could not ask for the next link: " << error << '\n';
    return 1;
}
