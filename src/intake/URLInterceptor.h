#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class RulesEngine;
class RunningApplications;
class SourceAppTracker;

// Receives each link the desktop hands to the default browser, works out which applications it
// may have come from, and routes it.
class URLInterceptor {
public:
    static URLInterceptor &shared();
    URLInterceptor(RulesEngine &engine, SourceAppTracker &tracker, RunningApplications &running,
                   QString ownBundleID);

    // One get-URL event. `senderPid` is the sending process as the bus reports it. Text that is
    // not an absolute URL is ignored without a trace.
    void handleGetURL(const QString &text, std::optional<qint64> senderPid);

    // The candidates in order: sender, last active, frontmost; duplicates and this program removed.
    QStringList sourceApplicationIDs(std::optional<qint64> senderPid) const;

private:
    RulesEngine &m_engine;
    SourceAppTracker &m_tracker;
    RunningApplications &m_running;
    QString m_ownBundleID;
};
