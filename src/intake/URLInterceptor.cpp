/*
 * Takes the texts of one call, parses each into a link, drops those that fail or came back from a
 * browser launched for them, and hands the rest to the rules engine with candidate source
 * applications. The sender's ancestry is read once up front and feeds both the loop check and the
 * source lookup. Loop checking stays off until stopLoops() has supplied the launch record.
 */
#include "intake/URLInterceptor.h"

#include "intake/SourceAppTracker.h"
#include "platform/LaunchedProcesses.h"
#include "platform/RunningApplications.h"
#include "routing/Logging.h"
#include "routing/RulesEngine.h"

void logRefusedLink(const QString &text)
{
    qCWarning(lcRouting).noquote() << QStringLiteral("Not an absolute URL, not opened: %1").arg(Link::printable(text));
}

URLInterceptor::URLInterceptor(RulesEngine &engine, SourceAppTracker &tracker,
                               RunningApplications &running, QString ownBundleID)
    : m_engine(engine), m_tracker(tracker), m_running(running), m_ownBundleID(std::move(ownBundleID))
{
}

void URLInterceptor::handleLinkRequest(const QStringList &texts, std::optional<qint64> senderPid,
                                   const QString &activationToken)
{
    const ProcessAncestry sender = ancestryOf(senderPid);
    std::optional<QStringList> sources;
    QString token = activationToken;
    for (const QString &text : texts) {
        const std::optional<Link> link = Link::parse(text);
        if (!link) {
            logRefusedLink(text);
            continue;
        }
        if (cameBack(*link, sender))
            continue;
        // Unset means not looked up yet; an empty list is a valid answer and is not looked up
        // again.
        if (!sources)
            sources = sourceApplicationIDs(sender);
        // The exchange empties `token`, so for a refused text followed by links A and B, A gets
        // the token and B none. `activationToken` itself stays whole for m_handedOn.
        m_engine.route(*link, *sources, std::exchange(token, {}));
    }
    // Whatever became of the links, nothing else will end what the launcher began for them.
    if (!activationToken.isEmpty() && m_handedOn)
        m_handedOn(activationToken);
}

ProcessAncestry URLInterceptor::ancestryOf(std::optional<qint64> senderPid) const
{
    return senderPid ? m_running.ancestryOf(*senderPid) : ProcessAncestry();
}

QStringList URLInterceptor::sourceApplicationIDs(const ProcessAncestry &sender) const
{
    QStringList candidates;
    // The first mention keeps its place: sender A, last active A, frontmost B gives A, B.
    const auto append = [&](const std::optional<QString> &id) {
        if (id && !id->isEmpty() && !candidates.contains(*id))
            candidates.append(*id);
    };
    if (!sender.isEmpty() && m_running.isLinkPortal(sender.processes.first().pid)) {
        // The portal asks for the application in front, whose request it carries.
        append(m_running.frontmostBundleID());
        append(m_tracker.lastActiveBundleID());
    } else {
        if (!sender.isEmpty())
            append(m_running.bundleIDForAncestry(sender));
        append(m_tracker.lastActiveBundleID());
        append(m_running.frontmostBundleID());
    }
    // Filtered last because the frontmost application can be this program.
    if (!m_ownBundleID.isEmpty())
        candidates.removeAll(m_ownBundleID);
    return candidates;
}

void URLInterceptor::stopLoops(const LaunchedProcesses &launched, std::function<void()> warn)
{
    // Kept as a pointer without ownership, so `launched` must outlive the handling of links.
    m_launched = &launched;
    m_warnOfLoop = std::move(warn);
}

bool URLInterceptor::cameBack(const Link &link, const ProcessAncestry &sender) const
{
    if (!m_launched || sender.isEmpty())
        return false;
    const std::optional<QString> browser = m_launched->launchedFor(sender, link.text);
    if (!browser)
        return false;
    // Opening it again would only send it round once more, for ever.
    qCCritical(lcLauncher).noquote()
        << QStringLiteral("Not opening %1 in %2 again: %2 handed it straight back to Pathwick, a loop "
                          "(its command opens links with the default browser)")
               .arg(link.text, *browser);
    if (m_warnOfLoop)
        m_warnOfLoop();
    return true;
}
