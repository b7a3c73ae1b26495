/*
 * Listens to two signals of the engine from construction on and turns each into a desktop
 * notification through notify(). A link dropped for want of a fallback is also logged here.
 */
#include "app/DroppedLinkNotice.h"

#include "app/AppLog.h"
#include "platform/Notifications.h"
#include "routing/RulesEngine.h"

DroppedLinkNotice::DroppedLinkNotice(RulesEngine &engine, Notifications &notifications,
                                     std::function<void()> chooseBrowser, QObject *parent)
    : QObject(parent), m_notifications(notifications), m_chooseBrowser(std::move(chooseBrowser))
{
    connect(&engine, &RulesEngine::noFallbackConfigured, this, &DroppedLinkNotice::linkDropped);
    connect(&engine, &RulesEngine::linkLost, this, &DroppedLinkNotice::browserMissing);
}

QString DroppedLinkNotice::summary(const QUrl &link)
{
    const QString host = link.host();
    return tr("No browser for %1").arg(host.isEmpty() ? link.toString() : host);
}

void DroppedLinkNotice::linkDropped(const QUrl &link)
{
    // The encoded form keeps spaces and line breaks in a link from splitting the log line.
    const QString text = link.toString(QUrl::FullyEncoded);
    qCWarning(lcLifecycle).noquote()
        << QStringLiteral("Opened nowhere: no rule matches %1 and no fallback browser is set").arg(text);
    notify(link, tr("No rule matches the link and no fallback browser is set."));
}

void DroppedLinkNotice::browserMissing(const QUrl &link, const QString &missingBrowserID)
{
    // The engine has logged which browser was missing and for which link.
    notify(link, tr("The browser %1 is not installed, and no fallback browser can open the link.")
                     .arg(missingBrowserID));
}

void DroppedLinkNotice::notify(const QUrl &link, const QString &body)
{
    // An empty std::function tests false, so label and callback are either both set or both empty.
    m_notifications.notify(summary(link), body, m_chooseBrowser ? tr("Choose Browser…") : QString(),
                           m_chooseBrowser);
}
