/*
 * Turns the findings of checkRules() into printable lines, and a check of a copy of the stored
 * settings into an exit status.
 */
#include "app/CheckRules.h"

#include "app/StoredSettingsCopy.h"
#include "routing/RuleCheck.h"
#include "storage/RulesStore.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Only lends tr() to the free functions below, under the translation context RuleCheck.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RuleCheck)
};

} // namespace

QStringList ruleCheckLines(const QList<Rule> &rules, bool *foundAny)
{
    const QList<RuleFinding> findings = checkRules(rules);
    if (foundAny)
        *foundAny = !findings.isEmpty();
    QStringList lines;
    for (const RuleFinding &finding : findings) {
        const Rule &rule = rules.at(finding.ruleIndex);
        QString label = ruleLabel(rules, finding.ruleIndex);
        // Written in place, so ruleLabel() must return at least one character.
        label[0] = label[0].toUpper();
        lines << QStringLiteral("%1 (%2): %3").arg(label, Rule::text(rule.matchType), finding.reason(rules));
    }
    if (findings.isEmpty())
        lines << (rules.size() == 1 ? Texts::tr("The rule can decide where links go.")
                                    : Texts::tr("Each of the %1 rules can decide where links go.").arg(rules.size()));
    return lines;
}

int checkStoredRules(QTextStream &out)
{
    StoredSettingsCopy settings;
    bool foundAny = false;
    for (const QString &line : ruleCheckLines(settings.store().rules(), &foundAny))
        out << line << '\n';
    // The flag decides, not the number of lines: a list without findings still prints one line.
    return foundAny ? 1 : 0;
}
