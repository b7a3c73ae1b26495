#pragma once

#include "platform/ProcessAncestry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LaunchedProcesses;
class RulesEngine;
struct Link;
class RunningApplications;
class SourceAppTracker;

// Receives the links the desktop hands to the default browser, works out which applications
// they may have come from, and routes them.
// The one warning for a text that arrived as a link and is none.
void logRefusedLink(const QString &text);

class URLInterceptor {
public:
    URLInterceptor(RulesEngine &engine, SourceAppTracker &tracker, RunningApplications &running,
                   QString ownBundleID);

    // The links of one call from the desktop, in order, each a link request of its own. `senderPid` is the
    // calling process as the bus reports it. The source candidates are worked out once for the
    // call, when it holds a link at all. A text that is not an absolute URL, even as a browser
    // would mend it, is not routed and leaves one warning in the log. The call's focus token, good for one launch, goes with its first link.
    void handleLinkRequest(const QStringList &texts, std::optional<qint64> senderPid,
                       const QString &activationToken = {});

    // The sending process and its parents, read once for a call: the loop check and the source
    // lookup both use them. None without a sender.
    ProcessAncestry ancestryOf(std::optional<qint64> senderPid) const;

    // The candidates in order: sender, last active, frontmost; duplicates and this program removed.
    // A link from a portal comes from the application in front: frontmost, then last active.
    QStringList sourceApplicationIDs(const ProcessAncestry &sender) const;

    // From now on, a link that comes straight back from the browser started for it (its command
    // opens links with the default browser: gio open, xdg-open, pathwick) is not routed again:
    // it is logged as a loop naming that browser, and `warn` is called.
    void stopLoops(const LaunchedProcesses &launched, std::function<void()> warn);
    // From now on, `handedOn` is called with the focus token of each call whose links have all
    // been handed on (to a browser or the chooser), when it came with one.
    void whenHandedOn(std::function<void(const QString &token)> handedOn) { m_handedOn = std::move(handedOn); }
    // Whether `link`, sent by `sender`, came back so; logs and warns when it did.
    bool cameBack(const Link &link, const ProcessAncestry &sender) const;

private:
    RulesEngine &m_engine;
    SourceAppTracker &m_tracker;
    RunningApplications &m_running;
    QString m_ownBundleID;
    const LaunchedProcesses *m_launched = nullptr;
    std::function<void()> m_warnOfLoop;
    std::function<void(const QString &token)> m_handedOn;
};
