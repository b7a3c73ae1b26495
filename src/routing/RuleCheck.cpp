#include "routing/RuleCheck.h"

#include "routing/DomainPattern.h"
#include "routing/TextCase.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// The findings are shown in the rules list and printed by `pathwick --check`, in the user's
// language.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RuleCheck)
};

constexpr qsizetype kNone = -1;

// Regular expressions that find a match in every link: a link is never empty and starts with its
// scheme's letters.
bool matchesEveryLink(const QString &expression)
{
    static const QSet<QString> everything{QStringLiteral(".*"), QStringLiteral("^"), QStringLiteral("$"),
                                          QStringLiteral("."),  QStringLiteral(".+"), QStringLiteral("^.*")};
    return everything.contains(expression);
}

// The check runs again at every edit of the list, and compiling is most of its cost: what each
// expression gave is kept, for as many expressions as a long list holds.
bool compiles(const QString &expression)
{
    static thread_local QHash<QString, bool> known;
    if (const auto it = known.constFind(expression); it != known.constEnd())
        return *it;
    if (known.size() >= 8192)
        known.clear();
    const bool result = regexCompiles(expression);
    known.insert(expression, result);
    return result;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// What the earlier enabled rules of one source scope (any source, or one application) catch:
// each form a pattern takes when the engine compares it, with the first rule that has it.
struct Scope {
    qsizetype everyLink = kNone;
    QHash<QString, qsizetype> contained; // Contains, folded
    QSet<qsizetype> containedLengths;
    QHash<QString, qsizetype> prefixes;  // Starts With, lowered
    QHash<QString, qsizetype> hosts;     // Domain without "*.", as DomainPattern compares it
    QHash<QString, qsizetype> sites;     // Domain with "*."
    QHash<QString, qsizetype> expressions; // Regex, as written

    static void keepFirst(QHash<QString, qsizetype> &map, const QString &key, qsizetype rule)
    {
        if (!map.contains(key))
            map.insert(key, rule);
    }
    static qsizetype earliest(qsizetype a, qsizetype b)
    {
        if (a == kNone)
            return b;
        return b == kNone ? a : std::min(a, b);
    }
    static qsizetype lookUp(const QHash<QString, qsizetype> &map, QStringView key)
    {
        // Looked up without a copy of the text.
        const auto it = map.constFind(QString::fromRawData(key.data(), key.size()));
        return it == map.constEnd() ? kNone : *it;
    }

    // The first rule with a Contains pattern that `text` holds; every link holding `text`
    // holds it too.
    qsizetype containedIn(QStringView text) const
    {
        qsizetype found = kNone;
        for (const qsizetype length : containedLengths) {
            for (qsizetype start = 0; start + length <= text.size(); ++start)
                found = earliest(found, lookUp(contained, text.sliced(start, length)));
        }
        return found;
    }
    // The first rule with a `*.` pattern for `host` or a name above it.
    qsizetype siteOver(QStringView host) const
    {
        qsizetype found = lookUp(sites, host);
        for (qsizetype dot = host.indexOf(u'.'); dot >= 0; dot = host.indexOf(u'.', dot + 1))
            found = earliest(found, lookUp(sites, host.sliced(dot + 1)));
        return found;
    }
};

// One pattern of the rule being checked: the first earlier rule that catches every link it
// matches, none, or "vacuous" for a pattern that matches no link at all.
struct Cover {
    qsizetype rule = kNone;
    bool vacuous = false;
};

Cover coverOf(Rule::MatchType type, const QString &pattern, const Scope &scope)
{
    qsizetype found = scope.everyLink;
    switch (type) {
    case Rule::MatchType::contains: {
        const QString folded = TextCase::folded(pattern);
        found = Scope::earliest(found, scope.containedIn(folded));
        break;
    }
    case Rule::MatchType::prefix: {
        const QString lowered = TextCase::lowered(pattern);
        for (qsizetype length = 1; length <= lowered.size(); ++length)
            found = Scope::earliest(found, Scope::lookUp(scope.prefixes, QStringView(lowered).first(length)));
        // A link that starts with an ASCII text holds its folding from the start.
        if (isAscii(lowered))
            found = Scope::earliest(found, scope.containedIn(lowered));
        break;
    }
    case Rule::MatchType::domain: {
        const DomainPattern domain = DomainPattern::parse(pattern);
        if (domain.host.isEmpty())
            break; // names no host; counted as reachable, which errs on the safe side
        found = Scope::earliest(found, scope.siteOver(domain.host));
        if (!domain.withSubdomains)
            found = Scope::earliest(found, Scope::lookUp(scope.hosts, domain.host));
        break;
    }
    case Rule::MatchType::regex:
        if (!compiles(pattern))
            return {kNone, true};
        found = Scope::earliest(found, Scope::lookUp(scope.expressions, pattern));
        break;
    }
    return {found, false};
}

void add(Scope &scope, const Rule &rule, const QStringList &patterns, qsizetype index)
{
    if (patterns.isEmpty()) {
        scope.everyLink = Scope::earliest(scope.everyLink, index);
        return;
    }
    for (const QString &pattern : patterns) {
        switch (rule.matchType) {
        case Rule::MatchType::contains: {
            const QString folded = TextCase::folded(pattern);
            // Every link holds the colon after its scheme.
            if (folded == QLatin1String(":"))
                scope.everyLink = Scope::earliest(scope.everyLink, index);
            Scope::keepFirst(scope.contained, folded, index);
            scope.containedLengths.insert(folded.size());
            break;
        }
        case Rule::MatchType::prefix:
            Scope::keepFirst(scope.prefixes, TextCase::lowered(pattern), index);
            break;
        case Rule::MatchType::domain: {
            const DomainPattern domain = DomainPattern::parse(pattern);
            if (!domain.host.isEmpty())
                Scope::keepFirst(domain.withSubdomains ? scope.sites : scope.hosts, domain.host, index);
            break;
        }
        case Rule::MatchType::regex:
            if (matchesEveryLink(pattern))
                scope.everyLink = Scope::earliest(scope.everyLink, index);
            else if (compiles(pattern))
                Scope::keepFirst(scope.expressions, pattern, index);
            break;
        }
    }
}

// An empty source is no limit, as the engine reads it.
QString sourceOf(const Rule &rule)
{
    return rule.sourceAppBundleID.value_or(QString());
}

QString duplicateKey(const Rule &rule, QStringList patterns)
{
    patterns.sort();
    patterns.removeDuplicates();
    return QStringList{Rule::text(rule.matchType), sourceOf(rule), rule.browserBundleID, rule.browserProfile,
                       rule.privateWindow ? QStringLiteral("private") : QString(), patterns.join(u'\n')}
        .join(QChar(0x1f));
}

QString joinedLabels(const QList<Rule> &rules, const QList<qsizetype> &indexes)
{
    QStringList labels;
    for (const qsizetype index : indexes)
        labels << ruleLabel(rules, index);
    if (labels.size() == 1)
        return labels.first();
    const QString last = labels.takeLast();
    //: Joins the last of several rules to the ones before it: "rule 1, rule 2 and rule 3".
    return Texts::tr("%1 and %2").arg(labels.join(Texts::tr(", ")), last);
}

} // namespace

QString ruleLabel(const QList<Rule> &rules, qsizetype index)
{
    const QString &name = rules.at(index).name;
    return name.isEmpty() ? Texts::tr("rule %1").arg(index + 1)
                          : Texts::tr("rule %1 \"%2\"").arg(index + 1).arg(name);
}

QString RuleFinding::reason(const QList<Rule> &rules) const
{
    const QString catchers = byRules.isEmpty() ? QString() : joinedLabels(rules, byRules);
    const bool one = byRules.size() == 1;
    switch (kind) {
    case Kind::neverReached:
        return (one ? Texts::tr("never reached: %1 catches every link it would")
                    : Texts::tr("never reached: %1 catch every link it would"))
            .arg(catchers);
    case Kind::mayNeverBeReached:
        return (one ? Texts::tr("may never be reached: %1 catches every link it would")
                    : Texts::tr("may never be reached: %1 catch every link it would"))
            .arg(catchers);
    case Kind::duplicate:
        return Texts::tr("duplicate of %1").arg(catchers);
    case Kind::allPatternsInvalid:
        return Texts::tr("never matches: none of its regular expressions compiles");
    }
    Q_UNREACHABLE();
    return {};
}

QList<RuleFinding> checkRules(const QList<Rule> &rules)
{
    QList<RuleFinding> findings;
    QHash<QString, Scope> scopes; // by source; "" is every source
    QHash<QString, qsizetype> seen; // duplicateKey -> first rule
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const Rule &rule = rules.at(i);
        if (!rule.isEnabled)
            continue;
        const QStringList patterns = splitPatterns(rule.pattern, rule.matchType);
        const QString source = sourceOf(rule);
        const QString key = duplicateKey(rule, patterns);

        if (const auto first = seen.constFind(key); first != seen.constEnd()) {
            findings.append({RuleFinding::Kind::duplicate, i, {*first}});
        } else {
            seen.insert(key, i);
            // The scopes whose rules apply wherever this one does.
            QList<const Scope *> over;
            if (const auto any = scopes.constFind(QString()); any != scopes.constEnd())
                over << &*any;
            if (const auto own = scopes.constFind(source); !source.isEmpty() && own != scopes.constEnd())
                over << &*own;

            QSet<qsizetype> by;
            bool covered = !over.isEmpty();
            bool allVacuous = !patterns.isEmpty();
            if (patterns.isEmpty()) {
                qsizetype every = kNone;
                for (const Scope *scope : over)
                    every = Scope::earliest(every, scope->everyLink);
                covered = every != kNone;
                by.insert(every);
            }
            for (const QString &pattern : patterns) {
                Cover best;
                for (const Scope *scope : over) {
                    const Cover cover = coverOf(rule.matchType, pattern, *scope);
                    best.vacuous = cover.vacuous;
                    best.rule = Scope::earliest(best.rule, cover.rule);
                }
                if (over.isEmpty())
                    best.vacuous = rule.matchType == Rule::MatchType::regex && !compiles(pattern);
                allVacuous = allVacuous && best.vacuous;
                if (best.vacuous)
                    continue;
                if (best.rule == kNone) {
                    covered = false;
                    if (rule.matchType != Rule::MatchType::regex)
                        break; // nothing more to learn
                } else {
                    by.insert(best.rule);
                }
            }
            if (allVacuous) {
                findings.append({RuleFinding::Kind::allPatternsInvalid, i, {}});
            } else if (covered && !by.isEmpty()) {
                QList<qsizetype> byRules(by.begin(), by.end());
                std::sort(byRules.begin(), byRules.end());
                const bool certain = rule.matchType != Rule::MatchType::regex;
                findings.append({certain ? RuleFinding::Kind::neverReached : RuleFinding::Kind::mayNeverBeReached, i,
                                 byRules});
            }
        }
        add(scopes[source], rule, patterns, i);
    }
    return findings;
}
