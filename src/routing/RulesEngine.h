#pragma once

#include "routing/AppLinks.h"
#include "routing/LaunchRequest.h"
#include "routing/LinkChooser.h"
#include "routing/Link.h"
#include "routing/LinkRewriter.h"
#include "routing/RegexCache.h"
#include "routing/RepeatGuard.h"
#include "routing/Rule.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class InterceptDebugStore;
class Launcher;
class RuleSource;

// What the engine decided for one link, with the reason.
struct RouteDecision {
    // `ask`: no rule matched and the user is to choose. `asked`: the user asked to choose this
    // link, whatever the rules say.
    enum class Outcome { matchedRule, fallback, noFallback, ask, asked };
    Outcome outcome = Outcome::noFallback;
    QString targetBundleID;   // empty for noFallback and asked; for ask, the fallback (if any)
    qsizetype ruleIndex = -1; // position of the matched rule in the list
    QString matchedPattern;   // the single pattern that matched; empty when the rule has none
    QString profile;          // the target's profile; empty for its default
    bool privateWindow = false;
    // The matched rule's browser, or the fallback browser the link would go to, when it is not
    // installed; the target is then the fallback browser standing in, or that missing browser
    // when none can (and nothing opens the link).
    QString missingBrowserID;
    // The targets the matched rule asks among, its own first; empty when it asks nothing (it
    // then opens the target above, which is also where the link goes when nobody can be asked).
    QList<RuleTarget> choices;
    // The rule asks among several but prefers a running one, and the target above was the only
    // one of them running.
    bool openedRunning = false;

    // Nothing can open the link: its browser is missing and no fallback stands in.
    bool lost() const { return !missingBrowserID.isEmpty() && missingBrowserID == targetBundleID; }

    // The decision text recorded for the debug panel.
    QString text() const;
};

// Decides which browser opens each link: the first enabled rule that applies to the link's
// source and matches it, else the fallback browser, else nobody (and a notice).
class RulesEngine : public QObject {
    Q_OBJECT
public:
    // ICU counts these in match-engine steps, each on the order of a millisecond: enough for any
    // sensible expression, short enough that a runaway one cannot stall the program.
    static constexpr int kRegexTimeLimit = 5;

    // `rules` is read afresh for every link. Links whose target is `ownBundleID` are not opened.
    // `rewriter` knows the redirect wrappers and tracking parameters.
    RulesEngine(const RuleSource &rules, InterceptDebugStore &debugStore, Launcher &launcher,
                QString ownBundleID, LinkRewriter rewriter = LinkRewriter(), QObject *parent = nullptr);
    ~RulesEngine() override;

    // The user's chooser, or none where nobody can be asked. Not owned.
    void setChooser(LinkChooser *chooser) { m_chooser = chooser; }
    // Tells whether an application with this bundle identifier is installed. Without it every
    // browser counts as installed.
    using InstalledCheck = std::function<bool(const QString &bundleID)>;
    void setInstalledCheck(InstalledCheck check) { m_isInstalled = std::move(check); }
    // The bundle identifiers of the applications running now, for rules that prefer a running
    // target. Without it none counts as running, and such rules ask.
    using RunningApplications = std::function<QSet<QString>()>;
    void setRunningApplications(RunningApplications running) { m_running = std::move(running); }
    // Applications as targets: a link opened in one that handles the URL scheme of one of its
    // known forms goes to it in that form. `schemesOf` tells the URL schemes an application
    // handles; it is asked only about links that have such a form. Without it every link goes
    // as it is.
    using SchemesOf = std::function<QStringList(const QString &bundleID)>;
    void setApplicationForms(AppLinks forms, SchemesOf schemesOf)
    {
        m_appLinks = std::move(forms);
        m_schemesOf = std::move(schemesOf);
    }

    // Rewrites the link as the user's switches ask, records the decision for the rewritten link,
    // then opens that link, hands it to the chooser or posts noFallbackConfigured. The focus
    // token that came with the link, if any, goes with it to the launcher or the chooser.
    void route(const Link &link, const QStringList &sourceAppIDs, const QString &activationToken = {});
    // The link the rules see, and how it was got from `link`.
    LinkRewriter::Result rewrite(const Link &link) const;
    // The decision for `link` as it stands, without any effect.
    RouteDecision decide(const Link &link, const QStringList &sourceAppIDs);
    // Opens a link in a browser the user chose; this program itself is never launched.
    void openChosen(const LaunchRequest &request)
    {
        open(request);
        Q_EMIT chosenOpened(request);
    }
    // What it routes by: the rules, and the fallback a link no rule catches goes to.
    const RuleSource &rules() const { return m_rules; }

    const RegexCache &regexCache() const { return m_regexCache; }

Q_SIGNALS:
    void noFallbackConfigured(const QUrl &link);
    // The browser for `link` (a matched rule's, or the fallback) is not installed.
    void browserNotInstalled(const QUrl &link);
    // A link went round: it was opened in the same browser too often in a short time and this
    // opening was refused. Posted once for each such round.
    void repeatRefused(const QString &linkText, const QString &bundleID);
    // `link` opened nowhere because `missingBrowserID`, the browser it was for, is not installed
    // and no fallback browser could stand in: as lost as a link without any fallback.
    void linkLost(const QUrl &link, const QString &missingBrowserID);
    // The user chose where `request`'s link opens (in the chooser, or by opening it again).
    void chosenOpened(const LaunchRequest &request);

private:
    struct CompiledPattern;
    struct CompiledRule;
    struct LinkForms;
    struct RuleIndex;

    void compile(const QList<Rule> &rules);
    void buildIndex();
    // The position of the first rule that applies to the sources and matches, or the number of
    // rules; for a rule the scan decided, `*matchedPattern` is the pattern that matched.
    qsizetype firstMatch(LinkForms &link, const QStringList &sourceAppIDs, const QString **matchedPattern);
    bool matches(CompiledRule &rule, LinkForms &link, QString *matchedPattern);
    bool regexFinds(CompiledPattern &pattern, LinkForms &link);
    void open(const LaunchRequest &request);
    // Hands the link to the launcher, in the target application's own form where it has one.
    void launch(const LaunchRequest &request);
    void standInForMissingBrowser(RouteDecision &decision) const;
    void markMissingFallback(RouteDecision &decision) const;
    void askAmong(const Rule &rule, RouteDecision &decision) const;

    const RuleSource &m_rules;
    InterceptDebugStore &m_debugStore;
    Launcher &m_launcher;
    RepeatGuard m_repeats;
    QString m_ownBundleID;
    LinkRewriter m_rewriter;
    RegexCache m_regexCache;
    LinkChooser *m_chooser = nullptr;
    InstalledCheck m_isInstalled;
    RunningApplications m_running;
    AppLinks m_appLinks{AppLinkData()};
    SchemesOf m_schemesOf;

    // The rules as last compiled; the source's list is re-checked on every link, and a list that
    // no longer shares data with this one is compiled afresh.
    QList<Rule> m_compiledFrom;
    std::vector<CompiledRule> m_compiled;
    std::unique_ptr<RuleIndex> m_index;
    QSet<QString> m_timedOutPatterns;
};
