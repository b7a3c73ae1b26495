// Arbitrary rule lists and links: the rule check never crashes or hangs, and a rule it says can
// never decide does not decide any of the links, nor their variants in letter case, port and the
// root's dot, for any of the sources the rules name.
//
// Input: lines. A line "c|d|p|r [S] [-] PATTERN" is a rule of that kind (Contains, Domain, Starts
// With, Regex), limited to source S when a "@S" word follows the kind, switched off with "-";
// "|" in the pattern stands for a line break. Any other line is a link.
#include "routing/RuleCheck.h"
#include "routing/RulesEngine.h"

#include "FuzzApplication.h"

#include <QSet>

#include <cstdlib>

namespace {

std::optional<Rule::MatchType> kindOf(QStringView word)
{
    if (word == u"c")
        return Rule::MatchType::contains;
    if (word == u"d")
        return Rule::MatchType::domain;
    if (word == u"p")
        return Rule::MatchType::prefix;
    if (word == u"r")
        return Rule::MatchType::regex;
    return std::nullopt;
}

// The link and the forms of it that name the same host in other ways.
QStringList variants(const QString &text)
{
    QStringList out{text, text.toUpper(), text.toLower()};
    const std::optional<Link> link = Link::parse(text);
    if (link && !link->url.host().isEmpty()) {
        QUrl withDot = link->url;
        withDot.setHost(link->url.host() + u'.');
        out << withDot.toString();
        QUrl withPort = link->url;
        withPort.setPort(8443);
        out << withPort.toString();
        out << link->url.toString(QUrl::EncodeUnicode);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RulesStore &store = fuzzEngine().store;
    RulesEngine &engine = fuzzEngine().engine;
    if (size > 4096)
        return 0;

    QList<Rule> rules;
    QStringList linkTexts;
    QSet<QString> sources;
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &line : input.split(u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        const std::optional<Rule::MatchType> kind = kindOf(space < 0 ? QStringView(line) : QStringView(line).first(space));
        if (!kind) {
            if (!line.isEmpty())
                linkTexts << line;
            continue;
        }
        Rule rule{QUuid(), QString(), QString(), *kind, QStringLiteral("b%1").arg(rules.size() % 3), true, std::nullopt};
        QString rest = space < 0 ? QString() : line.sliced(space + 1);
        if (rest.startsWith(u'@')) {
            const qsizetype end = rest.indexOf(u' ');
            rule.sourceAppBundleID = rest.mid(1, end < 0 ? -1 : end - 1);
            sources.insert(*rule.sourceAppBundleID);
            rest = end < 0 ? QString() : rest.sliced(end + 1);
        }
        if (rest.startsWith(QLatin1String("- "))) {
            rule.isEnabled = false;
            rest = rest.sliced(2);
        }
        rule.pattern = rest.replace(u'|', u'\n');
        rules << rule;
        if (rules.size() >= 32)
            break;
    }

    const QList<RuleFinding> findings = checkRules(rules);
    QSet<qsizetype> flagged;
    for (const RuleFinding &finding : findings) {
        if (finding.ruleIndex < 0 || finding.ruleIndex >= rules.size() || !rules[finding.ruleIndex].isEnabled
            || flagged.contains(finding.ruleIndex) || finding.reason(rules).isEmpty())
            std::abort();
        for (const qsizetype by : finding.byRules) {
            if (by < 0 || by >= finding.ruleIndex || !rules[by].isEnabled)
                std::abort();
        }
        flagged.insert(finding.ruleIndex);
    }
    if (flagged.isEmpty() || linkTexts.isEmpty())
        return 0;

    store.setRules(rules);
    const QStringList sourceList(sources.begin(), sources.end());
    QList<QStringList> sourceSets{{}, sourceList};
    for (const QString &source : sourceList)
        sourceSets << QStringList{source};
    for (const QString &text : std::as_const(linkTexts).mid(0, 8)) {
        for (const QString &variant : variants(text)) {
            const std::optional<Link> link = Link::parse(variant);
            if (!link)
                continue;
            for (const QStringList &sourceSet : sourceSets) {
                const RouteDecision decision = engine.decide(*link, sourceSet);
                if (decision.outcome == RouteDecision::Outcome::matchedRule && flagged.contains(decision.ruleIndex))
                    std::abort();
            }
        }
    }
    return 0;
}
