/*
 * Tests the import of a rules document at three depths: the pure joining of two rule lists, an
 * import into a store with a settings file behind it, and a whole trip from one store through a
 * written document into a second one. The last test gives the same links to two routing engines,
 * one on each store, and wants equal decisions. Its rules and links are drawn from a single
 * generator with a fixed seed, so the order of the draws is part of the test data: another draw in
 * the rules shifts all the links after them.
 */
#include "SettingsFile.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/RulesImport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using Mode = RulesImport::Mode;

namespace {

// Only the first character of the name goes into the id, as its last digit, so it has to be a
// hexadecimal digit: "A" gives an id ending in 00A, while "G" would give the null id. Names that
// begin alike share an id.
Rule withId(const char *name)
{
    Rule rule = ruleNamed(QLatin1String(name));
    // Ids that tell the rules apart in a failure message.
    rule.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(QLatin1Char(name[0])));
    return rule;
}

// One text holds both which rules are there and their order, so a single comparison checks the
// two. An empty list gives an empty text, as the case that removes all expects.
QString names(const QList<Rule> &rules)
{
    QStringList out;
    for (const Rule &rule : rules)
        out << rule.name;
    return out.join(u' ');
}

// A few hundred rules of every kind the store keeps: each match type, sources absent, empty and
// set, profiles, private windows, switched off, regular expressions that never compile and one
// cut in two by its comma, patterns on several lines.
QList<Rule> variedRules(int count, QRandomGenerator &random)
{
    const QStringList browsers{"firefox-esr", "chromium", "org.mozilla.firefox", "google-chrome"};
    const QStringList sources{"org.example.Mail", "org.example.Chat", "com.other.Editor"};
    const QStringList hosts{"example.com", "mail.example.com", "docs.example.org", "corp.internal", "news.site",
                            "shop.example.net"};
    QList<Rule> rules;
    for (int i = 0; i < count; ++i) {
        Rule rule;
        // Ids do not come from the seeded generator and differ from run to run, so no expectation
        // may name one.
        rule.id = QUuid::createUuid();
        rule.name = i % 7 == 0 ? QString() : QStringLiteral("Rule %1 — “%2”").arg(i).arg(hosts.at(i % hosts.size()));
        // The bound of 4 has to fit the length of allMatchTypes: a larger one could index past its
        // end, a smaller one would leave a match type untested.
        rule.matchType = Rule::allMatchTypes.at(random.bounded(4));
        const QString host = hosts.at(random.bounded(hosts.size()));
        switch (rule.matchType) {
        case Rule::MatchType::contains:
            // The question mark closes the number: "/path1?" does not occur in a link with
            // "/path12?q=5", so a short number does not also catch the longer ones. The line break
            // and the indent put two alternatives through the export.
            rule.pattern = QStringLiteral("/path%1?,\n  /path%2?").arg(random.bounded(200)).arg(random.bounded(200));
            break;
        case Rule::MatchType::domain: rule.pattern = random.bounded(2) ? host : host.toUpper(); break;
        case Rule::MatchType::prefix: rule.pattern = QStringLiteral("https://%1/path%2").arg(host).arg(random.bounded(20)); break;
        case Rule::MatchType::regex: {
            // The dots of the host are escaped, so "example.com" becomes "example\.com" and the
            // backslash has to survive the document as well.
            const QStringList regexes{QStringLiteral("^https?://[^/]*%1/").arg(QString(host).replace(u'.', QStringLiteral("\\."))),
                                      QStringLiteral("path1[0-9]$"), QStringLiteral("(unclosed"), QStringLiteral("a{1,3}b"),
                                      QStringLiteral("q=7\\d\\d$\r\nzz=")};
            rule.pattern = regexes.at(random.bounded(regexes.size()));
            break;
        }
        }
        rule.browserBundleID = browsers.at(random.bounded(browsers.size()));
        rule.isEnabled = random.bounded(5) != 0;
        // A rule without a pattern catches every link: switched on, it would end the test early.
        if (i % 11 == 0) {
            rule.pattern.clear();
            rule.isEnabled = false;
        }
        // Draws 0 to 2 name a source and 3 stores an empty text, which is a value and not the same
        // as none. Draws 4 and 5 leave the field as ruleNamed made it.
        const int source = random.bounded(6);
        if (source < 3)
            rule.sourceAppBundleID = sources.at(source);
        else if (source == 3)
            rule.sourceAppBundleID = QString();
        if (random.bounded(4) == 0)
            rule.browserProfile = QStringLiteral("x%1.Profile").arg(random.bounded(100));
        rule.privateWindow = random.bounded(6) == 0;
        rules.append(rule);
    }
    return rules;
}

QList<Link> generatedLinks(int count, QRandomGenerator &random)
{
    const QStringList hosts{"example.com", "Mail.Example.com", "docs.example.org", "corp.internal", "news.site",
                            "shop.example.net", "unrelated.test", "www.example.com"};
    QList<Link> links;
    for (int i = 0; i < count; ++i) {
        // Half the links go to hosts that only the "Contains" rules can catch.
        const QString host = random.bounded(2) ? hosts.at(random.bounded(hosts.size()))
                                               : QStringLiteral("h%1.test").arg(random.bounded(1000));
        const QString text = QStringLiteral("%1://%2/path%3?q=%4")
                                 .arg(random.bounded(3) ? QStringLiteral("https") : QStringLiteral("http"), host)
                                 .arg(random.bounded(200))
                                 .arg(random.bounded(1000));
        links.append(*Link::parse(text));
    }
    return links;
}

// Puts the decision into one line, so that a failed comparison prints all the compared fields of
// both sides and not just that they differ.
std::string decisionText(const RouteDecision &d)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(int(d.outcome))
        .arg(d.targetBundleID)
        .arg(d.ruleIndex)
        .arg(d.matchedPattern, d.profile)
        .arg(d.privateWindow)
        .toStdString();
}

} // namespace

TEST(RulesImport, ReplacesOrMergesByIdAndCountsWhatChanged)
{
    const Rule a = withId("A"), b = withId("B"), c = withId("C"), d = withId("D");
    // Same id and name as B but another pattern, which makes it a change of B and not a new rule.
    Rule b2 = b;
    b2.pattern = QStringLiteral("changed");
    struct Case {
        const char *what;
        Mode mode;
        QList<Rule> incoming;
        QString result;
        RulesImport::Summary summary;
    };
    // The counts stand in the order added, removed, changed, kept. In the first case A B C meets C
    // B2 D: D is added, A removed, B changed and C kept, hence 1, 1, 1, 1. C has moved to the
    // front and still counts as kept, so position alone is no change.
    const Case cases[] = {
        {"replace: the document's list, in its order", Mode::replace, {c, b2, d}, "C B D", {1, 1, 1, 1, {}}},
        {"replace with nothing removes all", Mode::replace, {}, "", {0, 3, 0, 0, {}}},
        {"replace with the same list keeps all", Mode::replace, {a, b, c}, "A B C", {0, 0, 0, 3, {}}},
        {"merge: in place, new ones appended, none removed", Mode::merge, {d, b2}, "A B C D", {1, 0, 1, 2, {}}},
        {"merge of nothing", Mode::merge, {}, "A B C", {0, 0, 0, 3, {}}},
    };
    for (const Case &c0 : cases) {
        SCOPED_TRACE(c0.what);
        RulesImport::Summary summary;
        const QList<Rule> result = RulesImport::importedRules({a, b, c}, c0.incoming, c0.mode, &summary);
        EXPECT_EQ(names(result).toStdString(), c0.result.toStdString());
        EXPECT_EQ(summary.text().toStdString(), c0.summary.text().toStdString());
        // The names cannot tell B from its changed form, so the pattern shows that the merge took
        // the incoming content at B's old place.
        if (c0.mode == Mode::merge && !c0.incoming.isEmpty()) {
            EXPECT_EQ(result.at(1).pattern, "changed");
        }
    }
}

TEST(RulesImport, KeepsTheStateBeforeItAndSavesAtOnce)
{
    SettingsFile file;
    std::unique_ptr<RulesStore> store = file.store();
    const Rule a = withId("A"), b = withId("B");
    // Only A and the fallback reach the disk here. B is added after the save, so the copy made by
    // the import can hold it only if the import writes the waiting edit first.
    store->setRules({a});
    store->setFallbackBrowserID(QStringLiteral("firefox-esr"));
    store->saveAtOnce();
    store->add(b); // waits for its quiet period: not on disk yet

    RulesDocument document;
    Rule changed = a;
    changed.isEnabled = false;
    document.rules = {changed, withId("C")};
    document.fallback = QStringLiteral("chromium");
    document.removeTracking = false; // as it is
    document.unwrapLinks = false;
    // A fixed time makes the name of the copy predictable: 2 January 2027, 09:08:07 becomes
    // 20270102-090807.
    const QDateTime at(QDate(2027, 1, 2), QTime(9, 8, 7), Qt::UTC);
    const RulesImport::Outcome outcome = RulesImport::importInto(*store, document, Mode::replace, {}, at);

    const QString kept = file.path() + QStringLiteral(".before-import-20270102-090807");
    EXPECT_EQ(outcome.error, QString());
    EXPECT_EQ(outcome.keptAs, kept);
    // The store holds A and B, the document a switched-off A and C: C is added, B removed, A
    // changed, nothing kept. Tracking removal is the same on both sides and so is not named among
    // the changed settings.
    EXPECT_EQ(outcome.line(), QStringLiteral("Imported: 1 rule added, 1 removed, 1 changed, 0 kept; fallback, "
                                             "unwrapLinks changed; the settings before it are kept in ")
                                  + kept);
    // The copy holds what the user had, the edit that was still waiting included.
    QSettings before(kept, QSettings::IniFormat);
    EXPECT_EQ(decodeRules(before.value(RulesStore::rulesKey).toByteArray()), (QList<Rule>{a, b}));
    EXPECT_EQ(before.value(RulesStore::fallbackKey).toString(), "firefox-esr");
    // The import itself is on disk without waiting.
    EXPECT_EQ(file.loaded().rules, document.rules);
    EXPECT_EQ(file.loaded().fallbackBrowserID, "chromium");

    // A second import within the same second keeps its own copy.
    EXPECT_EQ(RulesImport::importInto(*store, document, Mode::merge, {}, at).keptAs, kept + QStringLiteral("-2"));
}

TEST(RulesImport, ARoundTripThroughADocumentRoutesTenThousandLinksTheSame)
{
    // The fixed seed repeats the same patterns and links on each run, so a failing link can be
    // found again.
    QRandomGenerator random(26);
    SettingsFile home;
    {
        // The inner block ends this store before the next one opens the file. What is exported is
        // then what was loaded, not what was set.
        std::unique_ptr<RulesStore> writer = home.store();
        writer->setRules(variedRules(300, random));
        writer->setFallbackBrowserID(QStringLiteral("firefox-esr"));
        writer->setFallbackProfile(QStringLiteral("fallback.Profile"));
        writer->setRemoveTrackingEnabled(true);
        writer->saveAtOnce();
    }
    std::unique_ptr<RulesStore> original = home.store(); // as the settings file gives them
    const std::optional<QByteArray> exported = writeRulesDocument(RulesImport::documentOf(*original));
    ASSERT_TRUE(exported);

    SettingsFile freshHome;
    {
        std::unique_ptr<RulesStore> importer = freshHome.store();
        const DocumentReading reading = readRulesDocument(*exported);
        ASSERT_TRUE(reading.document);
        EXPECT_EQ(RulesImport::importInto(*importer, *reading.document, Mode::replace).error, QString());
    }
    std::unique_ptr<RulesStore> imported = freshHome.store();
    // Exporting the imported store has to give the same bytes again, which covers fields that do
    // not influence routing, such as the names.
    EXPECT_EQ(writeRulesDocument(RulesImport::documentOf(*imported)), exported);

    InterceptDebugStore debugA, debugB;
    NullLauncher launcher;
    RulesEngine engineA(*original, debugA, launcher, QStringLiteral("com.zorvet.Pathwick"));
    RulesEngine engineB(*imported, debugB, launcher, QStringLiteral("com.zorvet.Pathwick"));
    // Links take turns with no source, one source and two, so rules bound to a source are tried
    // both where they apply and where they do not.
    const QList<QStringList> sources{{}, {"org.example.Mail"}, {"org.example.Chat", "com.other.Editor"}};
    int matched = 0;
    const QList<Link> links = generatedLinks(10000, random);
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QStringList &from = sources.at(i % sources.size());
        // The link is rewritten before it is decided, so the imported switches for rewriting count
        // in the comparison as well as the rules.
        const RouteDecision a = engineA.decide(engineA.rewrite(links.at(i)).link, from);
        const RouteDecision b = engineB.decide(engineB.rewrite(links.at(i)).link, from);
        ASSERT_EQ(decisionText(a), decisionText(b)) << links.at(i).text.toStdString();
        // Counting one side is enough, because the assertion above has just shown the two
        // decisions equal.
        matched += a.outcome == RouteDecision::Outcome::matchedRule ? 1 : 0;
    }
    // The corpus is only a test of the rules when both rule and fallback decide some links.
    EXPECT_GT(matched, 1000);
    EXPECT_LT(matched, 9000);
}
