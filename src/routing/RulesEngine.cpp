#include "routing/RulesEngine.h"

#include "routing/DomainPattern.h"
#include "routing/IcuText.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/Logging.h"
#include "routing/RuleSource.h"
#include "routing/TextCase.h"

#include <unicode/regex.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {
using IcuText::view;

// Which ASCII characters a text holds. A text can only contain a piece whose characters it holds
// too, and this test is far cheaper than the search it saves.
struct AsciiSet {
    quint64 low = 0, high = 0;

    static AsciiSet of(std::u16string_view text)
    {
        AsciiSet set;
        for (char16_t c : text) {
            if (c < 64)
                set.low |= quint64(1) << c;
            else if (c < 128)
                set.high |= quint64(1) << (c - 64);
        }
        return set;
    }
    bool within(const AsciiSet &other) const
    {
        return !(low & ~other.low) && !(high & ~other.high);
    }
};

// A piece the link must hold, ready for a quick search. `view` points into `text`, whose buffer
// stays put when the needle is moved.
struct Needle {
    QString text;
    std::u16string_view view;
    AsciiSet chars;

    void set(QString value)
    {
        text = std::move(value);
        view = IcuText::view(text);
        chars = AsciiSet::of(view);
    }
    bool foundIn(std::u16string_view haystack, const AsciiSet &haystackChars) const
    {
        return chars.within(haystackChars) && haystack.find(view) != haystack.npos;
    }
};

// The ASCII literal text every match of `pattern` must contain, and whether it must stand at the
// start of the link. Running ICU costs far more than a plain search, so most expressions that
// cannot match are turned away by this text alone. Any alternation, and anything that is not a
// plain character or an escaped punctuation mark, ends the literal; a character followed by a
// quantifier is dropped, since it may be absent.
struct RequiredLiteral {
    Needle folded;
    bool anchored = false;
};

RequiredLiteral requiredLiteral(const QString &pattern)
{
    RequiredLiteral result;
    if (pattern.contains(u'|'))
        return result;
    static const QString metas = QStringLiteral("\\^$.|?*+()[]{}");
    qsizetype i = 0;
    if (pattern.startsWith(u'^')) {
        result.anchored = true;
        i = 1;
    }
    QString literal;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'?' || c == u'*' || c == u'+' || c == u'{') {
            literal.chop(1);
            break;
        }
        if (c == u'\\') {
            if (i + 1 >= pattern.size())
                break;
            const QChar escaped = pattern[i + 1];
            if (escaped.unicode() >= 0x80 || escaped.isLetterOrNumber() || escaped.isSpace())
                break;
            literal.append(escaped);
            i += 2;
            continue;
        }
        if (c.unicode() >= 0x80 || c.isSpace() || metas.contains(c))
            break;
        literal.append(c);
        ++i;
    }
    // Case-insensitive matching compares full case foldings, so a match's folding is a piece of
    // the link's folding.
    result.folded.set(TextCase::folded(literal));
    return result;
}
} // namespace

struct RulesEngine::CompiledPattern {
    QString text;    // as split from the rule
    Needle prepared; // folded or lowered for the comparisons that ignore case
    RequiredLiteral literal; // regex only
    DomainPattern domain;    // domain only
    std::shared_ptr<const icu::RegexPattern> regex;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

struct RulesEngine::CompiledRule {
    const Rule *rule;
    qsizetype index;
    std::vector<CompiledPattern> patterns; // empty: the rule matches every link

    // Whether the rule takes part for a link from these sources.
    bool appliesTo(const QStringList &sourceAppIDs) const
    {
        return rule->isEnabled
            && (!rule->sourceAppBundleID || rule->sourceAppBundleID->isEmpty()
                || sourceAppIDs.contains(*rule->sourceAppBundleID));
    }
};

// Where to look for the first matching rule without asking every rule. Domain patterns are
// found by host and Starts With patterns by a sorted list, so a link costs what its own host
// and text cost; only Contains and regular expressions, which no key can find, are tried one
// after another. Every list holds rule positions in ascending order, and the first match is
// the lowest position found anywhere: what trying every rule in turn gives.
struct RulesEngine::RuleIndex {
    using Positions = std::vector<qsizetype>;
    struct HostRules {
        Positions exact;          // `host` alone
        Positions withSubdomains; // `*.host`: the host and every host under it
    };
    // Keyed by views of the patterns' hosts, which live as long as the compiled rules.
    std::unordered_map<std::u16string_view, HostRules> hosts;
    struct Prefix {
        std::u16string_view text;
        Positions rules;
    };
    std::vector<Prefix> prefixes; // by text, each text once
    // One entry for each pattern that has to be tried, in rule and pattern order.
    struct Scanned {
        AsciiSet chars;           // a Contains needle's, or a regular expression's literal's
        CompiledPattern *pattern; // null: the rule has no pattern and matches every link
        qsizetype position;
        Rule::MatchType type;
        bool limited;             // only for links from one application
    };
    std::vector<Scanned> scanned;

    static void add(Positions &positions, qsizetype position)
    {
        if (positions.empty() || positions.back() != position)
            positions.push_back(position);
    }
};

// The forms of the link that the match kinds compare with, each made once per link on demand.
struct RulesEngine::LinkForms {
    const Link &link;
    std::optional<QString> folded;
    std::u16string_view foldedView;
    AsciiSet foldedChars;
    std::optional<QString> lowered;
    std::u16string_view loweredView;
    std::optional<QStringList> foldedHosts;
    std::optional<icu::UnicodeString> icuText;

    std::u16string_view foldedText()
    {
        if (!folded) {
            folded = TextCase::folded(link.text);
            foldedView = view(*folded);
            foldedChars = AsciiSet::of(foldedView);
        }
        return foldedView;
    }
    // For Starts With: the link as the browser will load it, with its dot segments resolved,
    // so that "/public/../secret" is not taken for a page under "/public/".
    std::u16string_view loweredText()
    {
        if (!lowered) {
            lowered = TextCase::lowered(Link::withoutDotSegments(link.text));
            loweredView = view(*lowered);
        }
        return loweredView;
    }
    // The host as displayed and in its ASCII form, so a pattern written either way matches.
    const QStringList &hosts()
    {
        if (!foldedHosts) {
            foldedHosts = DomainPattern::hostForms(link.url);
        }
        return *foldedHosts;
    }
    const icu::UnicodeString &icu()
    {
        if (!icuText) {
            icuText.emplace(IcuText::alias(link.text));
        }
        return *icuText;
    }
};

QString RouteDecision::text() const
{
    switch (outcome) {
    case Outcome::matchedRule:
        if (!choices.isEmpty()) {
            QStringList names;
            for (const RuleTarget &target : choices)
                names << (target.browserProfile.isEmpty() ? target.browserBundleID
                                                          : target.browserBundleID + QStringLiteral(" · ") + target.browserProfile);
            return QStringLiteral("Matched rule -> asking among ") + names.join(QStringLiteral(", "));
        }
        if (openedRunning)
            return QStringLiteral("Matched rule -> %1 (the one running of those it asks among)").arg(targetBundleID);
        if (missingBrowserID.isEmpty())
            return QStringLiteral("Matched rule -> ") + targetBundleID;
        if (missingBrowserID == targetBundleID)
            return QStringLiteral("Matched rule -> %1 (not installed)").arg(targetBundleID);
        return QStringLiteral("Matched rule -> %1 (%2 is not installed)").arg(targetBundleID, missingBrowserID);
    case Outcome::fallback:
        if (lost())
            return QStringLiteral("Fallback -> %1 (not installed)").arg(targetBundleID);
        return QStringLiteral("Fallback -> ") + targetBundleID;
    case Outcome::noFallback: return QStringLiteral("No match and no fallback");
    case Outcome::ask: return QStringLiteral("No match, asking");
    case Outcome::asked: return QStringLiteral("Asked for this link");
    }
    Q_UNREACHABLE();
    return {};
}

RulesEngine::RulesEngine(const RuleSource &rules, InterceptDebugStore &debugStore, Launcher &launcher,
                         QString ownBundleID, LinkRewriter rewriter, QObject *parent)
    : QObject(parent), m_rules(rules), m_debugStore(debugStore), m_launcher(launcher),
      m_ownBundleID(std::move(ownBundleID)), m_rewriter(std::move(rewriter))
{
}

RulesEngine::~RulesEngine() = default;

void RulesEngine::route(const Link &arrived, const QStringList &sourceAppIDs, const QString &activationToken)
{
    const Link link = rewrite(arrived).link;
    RouteDecision decision;
    if (m_chooser && m_chooser->askRequested()) {
        decision.outcome = RouteDecision::Outcome::asked;
    } else {
        decision = decide(link, sourceAppIDs);
        // Nobody to ask: the link goes where it would without asking.
        if (decision.outcome == RouteDecision::Outcome::ask && !m_chooser)
            decision.outcome = decision.targetBundleID.isEmpty() ? RouteDecision::Outcome::noFallback
                                                                 : RouteDecision::Outcome::fallback;
    }
    // Nobody to ask: the link goes to the fallback, which may be missing.
    markMissingFallback(decision);
    const bool opens = (decision.outcome == RouteDecision::Outcome::matchedRule
                        || decision.outcome == RouteDecision::Outcome::fallback)
                    && !decision.lost();
    const bool asks = decision.outcome == RouteDecision::Outcome::ask || decision.outcome == RouteDecision::Outcome::asked;
    m_debugStore.setLastEvent({link.text, sourceAppIDs, decision.text(), arrived.text,
                               opens ? decision.targetBundleID : QString(), opens ? decision.profile : QString(), asks});
    if (!decision.missingBrowserID.isEmpty()) {
        Q_EMIT browserNotInstalled(link.url);
        const bool ofRule = decision.outcome == RouteDecision::Outcome::matchedRule;
        if (decision.lost()) {
            qCWarning(lcRouting).noquote()
                << (ofRule ? QStringLiteral("The browser %1 of the matching rule is not installed, and no fallback browser can open %2")
                           : QStringLiteral("The fallback browser %1 is not installed, and no rule matches %2"))
                       .arg(decision.missingBrowserID, link.text);
            Q_EMIT linkLost(link.url, decision.missingBrowserID);
            return;
        }
        qCWarning(lcRouting).noquote()
            << QStringLiteral("The browser %1 of the matching rule is not installed; %2 opens in the fallback browser %3")
                   .arg(decision.missingBrowserID, link.text, decision.targetBundleID);
    }
    switch (decision.outcome) {
    case RouteDecision::Outcome::noFallback:
        Q_EMIT noFallbackConfigured(link.url);
        return;
    case RouteDecision::Outcome::ask:
    case RouteDecision::Outcome::asked:
        m_chooser->choose({link.text, sourceAppIDs, activationToken});
        return;
    case RouteDecision::Outcome::matchedRule:
        if (!decision.choices.isEmpty() && m_chooser) {
            m_chooser->choose({link.text, sourceAppIDs, activationToken, decision.choices});
            return;
        }
        break;
    case RouteDecision::Outcome::fallback:
        break;
    }
    open({link.text, decision.targetBundleID, activationToken, decision.profile, decision.privateWindow});
}

LinkRewriter::Result RulesEngine::rewrite(const Link &link) const
{
    return m_rewriter.rewrite(link, m_rules.rewriteOptions());
}

RouteDecision RulesEngine::decide(const Link &link, const QStringList &sourceAppIDs)
{
    const QList<Rule> &rules = m_rules.rules();
    if (!m_index || !m_compiledFrom.isSharedWith(rules))
        compile(rules);

    LinkForms forms{link, {}, {}, {}, {}, {}, {}, {}};
    const QString *matchedPattern = nullptr;
    const qsizetype position = firstMatch(forms, sourceAppIDs, &matchedPattern);
    if (position < qsizetype(m_compiled.size())) {
        CompiledRule &compiled = m_compiled[size_t(position)];
        const Rule &rule = *compiled.rule;
        RouteDecision decision;
        if (matchedPattern)
            decision.matchedPattern = *matchedPattern;
        else
            matches(compiled, forms, &decision.matchedPattern); // a found rule: cheap to name its pattern
        decision.outcome = RouteDecision::Outcome::matchedRule;
        decision.targetBundleID = rule.browserBundleID;
        decision.ruleIndex = compiled.index;
        decision.profile = rule.browserProfile;
        decision.privateWindow = rule.privateWindow;
        askAmong(rule, decision);
        if (decision.choices.isEmpty() && !decision.openedRunning)
            standInForMissingBrowser(decision);
        return decision;
    }
    RouteDecision decision;
    decision.targetBundleID = m_rules.fallbackBrowserID();
    if (m_rules.fallbackAsk())
        decision.outcome = RouteDecision::Outcome::ask;
    else
        decision.outcome = decision.targetBundleID.isEmpty() ? RouteDecision::Outcome::noFallback
                                                             : RouteDecision::Outcome::fallback;
    // Also when asking: where nobody can be asked, the link goes to the fallback after all.
    if (!decision.targetBundleID.isEmpty()) {
        decision.profile = m_rules.fallbackProfile();
        decision.privateWindow = m_rules.fallbackPrivate();
    }
    markMissingFallback(decision);
    return decision;
}

void RulesEngine::markMissingFallback(RouteDecision &decision) const
{
    const QString &target = decision.targetBundleID;
    if (decision.outcome != RouteDecision::Outcome::fallback || !m_isInstalled || target == m_ownBundleID
        || m_isInstalled(target))
        return;
    decision.missingBrowserID = target;
}

void RulesEngine::standInForMissingBrowser(RouteDecision &decision) const
{
    const QString target = decision.targetBundleID;
    if (!m_isInstalled || target.isEmpty() || target == m_ownBundleID || m_isInstalled(target))
        return;
    decision.missingBrowserID = target;
    const QString &fallback = m_rules.fallbackBrowserID();
    if (fallback.isEmpty() || fallback == target || fallback == m_ownBundleID || !m_isInstalled(fallback))
        return;
    decision.targetBundleID = fallback;
    decision.profile = m_rules.fallbackProfile();
    decision.privateWindow = m_rules.fallbackPrivate();
}

void RulesEngine::askAmong(const Rule &rule, RouteDecision &decision) const
{
    QList<RuleTarget> offered = rule.askTargets();
    if (offered.isEmpty())
        return;
    // Only what can open the link is offered; when none can, the rule stands as if it did not ask.
    if (m_isInstalled)
        offered.removeIf([this](const RuleTarget &target) { return !m_isInstalled(target.browserBundleID); });
    if (offered.isEmpty())
        return;
    const auto openIn = [&decision](const RuleTarget &target) {
        decision.targetBundleID = target.browserBundleID;
        decision.profile = target.browserProfile;
        decision.privateWindow = target.privateWindow;
    };
    // The first is the rule's own target where it can open the link: where nobody can be asked,
    // the link goes there.
    openIn(offered.first());
    if (offered.size() == 1)
        return;
    if (rule.preferRunning && m_running) {
        const QSet<QString> running = m_running();
        QList<RuleTarget> runningTargets = offered;
        runningTargets.removeIf([&running](const RuleTarget &target) { return !running.contains(target.browserBundleID); });
        if (runningTargets.size() == 1) {
            openIn(runningTargets.first());
            decision.openedRunning = true;
            return;
        }
    }
    decision.choices = offered;
}

void RulesEngine::compile(const QList<Rule> &rules)
{
    m_compiledFrom = rules;
    m_compiled.clear();
    m_compiled.reserve(rules.size());
    for (qsizetype i = 0; i < m_compiledFrom.size(); ++i) {
        const Rule &rule = m_compiledFrom.at(i);
        CompiledRule compiled{&rule, i, {}};
        for (const QString &text : splitPatterns(rule.pattern, rule.matchType)) {
            CompiledPattern pattern{text, {}, {}, {}, {}, {}};
            switch (rule.matchType) {
            case Rule::MatchType::contains: pattern.prepared.set(TextCase::folded(text)); break;
            case Rule::MatchType::domain: pattern.domain = DomainPattern::parse(text); break;
            case Rule::MatchType::prefix: pattern.prepared.set(TextCase::lowered(text)); break;
            case Rule::MatchType::regex: pattern.literal = requiredLiteral(text); break;
            }
            compiled.patterns.push_back(std::move(pattern));
        }
        m_compiled.push_back(std::move(compiled));
    }
    buildIndex();
}

void RulesEngine::buildIndex()
{
    m_index = std::make_unique<RuleIndex>();
    RuleIndex &index = *m_index;
    std::vector<std::pair<std::u16string_view, qsizetype>> prefixes;
    for (CompiledRule &compiled : m_compiled) {
        // A rule that takes part for no link is left out; one for some sources is checked per link.
        if (!compiled.rule->isEnabled)
            continue;
        const qsizetype position = compiled.index;
        const bool limited = compiled.rule->sourceAppBundleID && !compiled.rule->sourceAppBundleID->isEmpty();
        const Rule::MatchType type = compiled.rule->matchType;
        if (compiled.patterns.empty()) {
            index.scanned.push_back({{}, nullptr, position, type, limited});
            continue;
        }
        for (CompiledPattern &pattern : compiled.patterns) {
            switch (type) {
            case Rule::MatchType::domain:
                // A pattern without a host meets no link.
                if (!pattern.domain.host.isEmpty()) {
                    RuleIndex::HostRules &rules = index.hosts[view(pattern.domain.host)];
                    RuleIndex::add(pattern.domain.withSubdomains ? rules.withSubdomains : rules.exact, position);
                }
                break;
            case Rule::MatchType::prefix:
                prefixes.emplace_back(pattern.prepared.view, position);
                break;
            case Rule::MatchType::contains:
                index.scanned.push_back({pattern.prepared.chars, &pattern, position, type, limited});
                break;
            case Rule::MatchType::regex:
                index.scanned.push_back({pattern.literal.folded.chars, &pattern, position, type, limited});
                break;
            }
        }
    }
    std::stable_sort(prefixes.begin(), prefixes.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[text, position] : prefixes) {
        if (index.prefixes.empty() || index.prefixes.back().text != text)
            index.prefixes.push_back({text, {}});
        RuleIndex::add(index.prefixes.back().rules, position);
    }
}

qsizetype RulesEngine::firstMatch(LinkForms &link, const QStringList &sourceAppIDs, const QString **matchedPattern)
{
    const RuleIndex &index = *m_index;
    qsizetype first = qsizetype(m_compiled.size());
    // The lowest position in `positions` (ascending) below `first` whose rule applies.
    const auto consider = [&](const RuleIndex::Positions &positions) {
        for (const qsizetype position : positions) {
            if (position >= first)
                return;
            if (m_compiled[size_t(position)].appliesTo(sourceAppIDs)) {
                first = position;
                return;
            }
        }
    };

    if (!index.hosts.empty()) {
        const auto rulesFor = [&index](std::u16string_view host) -> const RuleIndex::HostRules * {
            const auto found = index.hosts.find(host);
            return found == index.hosts.end() ? nullptr : &found->second;
        };
        for (const QString &hostForm : link.hosts()) {
            const std::u16string_view host = view(hostForm);
            if (const RuleIndex::HostRules *rules = rulesFor(host)) {
                consider(rules->exact);
                consider(rules->withSubdomains);
            }
            // Every name the host is under: what follows each of its dots.
            for (size_t dot = host.find(u'.'); dot != host.npos; dot = host.find(u'.', dot + 1)) {
                if (dot + 1 < host.size()) {
                    if (const RuleIndex::HostRules *rules = rulesFor(host.substr(dot + 1)))
                        consider(rules->withSubdomains);
                }
            }
        }
    }

    if (!index.prefixes.empty()) {
        // The texts that start the link, longest first. The greatest text not after the link's
        // first `known` characters either starts the link or shares fewer characters with it, and
        // every shorter text that starts the link sorts before it: each step finds one such text
        // or shortens what is left to compare.
        const std::u16string_view text = link.loweredText();
        size_t known = text.size();
        auto end = index.prefixes.end();
        while (end != index.prefixes.begin()) {
            const std::u16string_view bound = text.substr(0, known);
            auto found = std::upper_bound(index.prefixes.begin(), end, bound,
                                          [](std::u16string_view value, const RuleIndex::Prefix &prefix) {
                                              return value < prefix.text;
                                          });
            if (found == index.prefixes.begin())
                break;
            --found;
            const std::u16string_view candidate = found->text;
            const size_t shared = size_t(std::mismatch(candidate.begin(), candidate.end(), bound.begin(), bound.end()).first
                                         - candidate.begin());
            if (shared == candidate.size())
                consider(found->rules);
            known = shared;
            end = found;
        }
    }

    if (!index.scanned.empty() && index.scanned.front().position < first)
        link.foldedText();
    for (const RuleIndex::Scanned &entry : index.scanned) {
        if (entry.position >= first)
            break;
        if (entry.limited && !m_compiled[size_t(entry.position)].appliesTo(sourceAppIDs))
            continue;
        // Both needles and literals are turned away by their characters alone most of the time,
        // without a look at the pattern itself.
        bool found = false;
        if (!entry.pattern)
            found = true;
        else if (!entry.chars.within(link.foldedChars))
            found = false;
        else if (entry.type == Rule::MatchType::contains)
            found = link.foldedView.find(entry.pattern->prepared.view) != std::u16string_view::npos;
        else
            found = regexFinds(*entry.pattern, link);
        if (found) {
            *matchedPattern = entry.pattern ? &entry.pattern->text : nullptr;
            return entry.position;
        }
    }
    *matchedPattern = nullptr;
    return first;
}

bool RulesEngine::matches(CompiledRule &rule, LinkForms &link, QString *matchedPattern)
{
    if (rule.patterns.empty()) {
        matchedPattern->clear();
        return true;
    }
    for (CompiledPattern &pattern : rule.patterns) {
        bool found = false;
        switch (rule.rule->matchType) {
        case Rule::MatchType::contains:
            // A plain search: Qt's own builds a skip table per call, which costs more than the
            // search itself on a link-sized text.
            found = pattern.prepared.foundIn(link.foldedText(), link.foldedChars);
            break;
        case Rule::MatchType::domain:
            for (const QString &host : link.hosts())
                found = found || pattern.domain.match(host) != DomainPattern::Match::none;
            break;
        case Rule::MatchType::prefix:
            found = link.loweredText().starts_with(pattern.prepared.view);
            break;
        case Rule::MatchType::regex:
            found = regexFinds(pattern, link);
            break;
        }
        if (found) {
            *matchedPattern = pattern.text;
            return true;
        }
    }
    return false;
}

bool RulesEngine::regexFinds(CompiledPattern &pattern, LinkForms &link)
{
    // The literal first: most expressions of a long list never get past it, and are then never
    // compiled, which costs time at the first link and memory for as long as the list stands.
    const Needle &literal = pattern.literal.folded;
    if (!literal.text.isEmpty()) {
        const std::u16string_view text = link.foldedText();
        if (pattern.literal.anchored ? !text.starts_with(literal.view) : !literal.foundIn(text, link.foldedChars))
            return false;
    }
    if (!pattern.matcher) {
        // Asked for at every routing until it compiles: a text that fails is never cached.
        pattern.regex = m_regexCache.cachedRegex(pattern.text);
        if (!pattern.regex)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        pattern.matcher.reset(pattern.regex->matcher(status));
        if (U_FAILURE(status) || !pattern.matcher) {
            pattern.matcher.reset();
            return false;
        }
        pattern.matcher->setTimeLimit(kRegexTimeLimit, status);
    }
    UErrorCode status = U_ZERO_ERROR;
    pattern.matcher->reset(link.icu());
    const bool found = pattern.matcher->find(status);
    if (status == U_REGEX_TIME_OUT) {
        if (!m_timedOutPatterns.contains(pattern.text)) {
            m_timedOutPatterns.insert(pattern.text);
            qCWarning(lcRouting).noquote()
                << QStringLiteral("Regular expression took too long and counts as not matching: %1")
                       .arg(pattern.text);
        }
        return false;
    }
    return U_SUCCESS(status) && found;
}

void RulesEngine::open(const LaunchRequest &request)
{
    // A rule or fallback that names this program would send the link straight back here.
    if (!m_ownBundleID.isEmpty() && request.bundleID == m_ownBundleID)
        return;
    switch (m_repeats.consider(request.linkText, request.bundleID)) {
    case RepeatGuard::Verdict::open:
        launch(request);
        return;
    case RepeatGuard::Verdict::refuse:
        qCCritical(lcLauncher).noquote()
            << QStringLiteral("Not opening %1 in %2 again: it was opened there %3 times in the last %4 s, a loop "
                              "(something hands the links %2 gets back to Pathwick); it opens again once those have passed")
                   .arg(request.linkText, request.bundleID)
                   .arg(RepeatGuard::kMostOpenings)
                   .arg(RepeatGuard::kWindow.count());
        Q_EMIT repeatRefused(request.linkText, request.bundleID);
        return;
    case RepeatGuard::Verdict::refuseQuietly:
        return;
    }
}

void RulesEngine::launch(const LaunchRequest &request)
{
    const std::optional<AppLinks::Form> form =
        m_schemesOf ? m_appLinks.formFor(request.linkText, [&] { return m_schemesOf(request.bundleID); }) : std::nullopt;
    if (!form) {
        m_launcher.open(request);
        return;
    }
    qCInfo(lcRouting).noquote() << QStringLiteral("%1 goes to %2 in its own form: %3")
                                       .arg(request.linkText, request.bundleID, form->link);
    LaunchRequest inItsForm = request;
    inItsForm.linkText = form->link;
    m_launcher.open(inItsForm);
}
