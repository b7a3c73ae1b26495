/*
 * Queues links that wait for the user to choose a browser, oldest first: choose() appends, while
 * pick() and dismiss() settle the first one and move on through advance(). A dismissed link
 * becomes the single left-over, which can still go to the fallback browser until another link is
 * recorded. A separate one-shot flag makes the next link ask.
 */
#include "menubar/ChooserQueue.h"

#include "platform/DisplayServer.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Logging.h"
#include "routing/Rule.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"

#include <QUrl>
#include <QUuid>

ChooserQueue::ChooserQueue(RulesStore &store, RulesEngine &engine, InterceptDebugStore &debugStore,
                           DisplayServer &display, QObject *parent)
    : QObject(parent), m_store(store), m_engine(engine), m_display(display)
{
    // Every link that arrives is recorded there first, so the left-over link goes as it comes.
    connect(&debugStore, &InterceptDebugStore::lastEventChanged, this, [this] { setLeftOver(std::nullopt); });
}

bool ChooserQueue::askRequested()
{
    // Asking uses the flag up, so this must be called once per link. The flag is tested before
    // Shift and is spent even while Shift is held.
    if (m_askForNextLink) {
        setAskForNextLink(false);
        return true;
    }
    return m_display.shiftHeld();
}

void ChooserQueue::choose(const ChoiceRequest &request)
{
    m_waiting.append(request);
    Q_EMIT currentChanged();
}

void ChooserQueue::setAskForNextLink(bool ask)
{
    if (m_askForNextLink == ask)
        return;
    m_askForNextLink = ask;
    Q_EMIT askForNextLinkChanged();
}

void ChooserQueue::pick(const Pick &pick)
{
    if (m_waiting.isEmpty() || pick.bundleID.isEmpty())
        return;
    // A copy, so the request stays valid whatever the calls below do to m_waiting.
    const ChoiceRequest request = m_waiting.first();
    if (pick.remember) {
        // A link without a host yields no rule but is still opened.
        if (const std::optional<Rule> rule = rememberedRule(request, pick))
            m_store.add(*rule);
    }
    m_engine.openChosen({request.linkText, pick.bundleID, pick.activationToken, pick.profile, pick.privateWindow});
    advance();
}

void ChooserQueue::dismiss()
{
    if (m_waiting.isEmpty())
        return;
    setLeftOver(m_waiting.first());
    advance();
}

void ChooserQueue::abandon()
{
    if (m_waiting.isEmpty())
        return;
    for (const ChoiceRequest &request : std::as_const(m_waiting))
        qCWarning(lcLauncher).noquote()
            << QStringLiteral("Failed to open %1: it was still waiting for a browser to be chosen when Pathwick quit")
                   .arg(request.linkText);
    m_waiting.clear();
    m_done = 0;
    Q_EMIT currentChanged();
}

void ChooserQueue::advance()
{
    m_waiting.removeFirst();
    // Counts the links settled in the current run: with three waiting it goes 1, 2, then back to 0
    // as the queue empties.
    m_done = m_waiting.isEmpty() ? 0 : m_done + 1;
    Q_EMIT currentChanged();
}

void ChooserQueue::setLeftOver(std::optional<ChoiceRequest> request)
{
    if (!request && !m_leftOver)
        return;
    m_leftOver = std::move(request);
    Q_EMIT leftOverChanged();
}

void ChooserQueue::openLeftOverInFallback()
{
    // The fallback the engine routes by: an administrator's where one is set.
    const RuleSource &routed = m_engine.rules();
    if (!m_leftOver || routed.fallbackBrowserID().isEmpty())
        return;
    // Copied before the left-over is cleared, and cleared before opening, so a repeated call finds
    // nothing to open.
    const ChoiceRequest request = *m_leftOver;
    setLeftOver(std::nullopt);
    // Its focus token was spent on the chooser.
    m_engine.openChosen({request.linkText, routed.fallbackBrowserID(), {}, routed.fallbackProfile(),
                         routed.fallbackPrivate()});
}

std::optional<Rule> rememberedRule(const ChoiceRequest &request, const ChooserQueue::Pick &pick)
{
    const QString host = Link::matchedHost(QUrl(request.linkText));
    if (host.isEmpty())
        return std::nullopt;
    Rule rule;
    rule.id = QUuid::createUuid();
    rule.name = pick.rememberSubdomains ? siteOfHost(host) : host;
    rule.pattern = pick.rememberSubdomains ? QStringLiteral("*.") + rule.name : host;
    rule.matchType = Rule::MatchType::domain;
    rule.browserBundleID = pick.bundleID;
    rule.browserProfile = pick.profile;
    if (pick.onlyFromSource && !request.sourceAppIDs.isEmpty())
        rule.sourceAppBundleID = request.sourceAppIDs.first();
    return rule;
}

QString siteOfHost(const QString &host)
{
    static const QString www = QStringLiteral("www.");
    if (host.startsWith(www, Qt::CaseInsensitive) && host.indexOf(u'.', www.size()) > www.size())
        return host.sliced(www.size());
    return host;
}
