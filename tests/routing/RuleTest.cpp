/*
 * Pins down the stored form of routing rules and the way pattern text is cut into pieces. Rules go
 * through toJson and fromJson singly, or through encodeRules and decodeRules as a list, and are
 * then compared with ==, so the round trips rest on that equality noticing a lost field. Some
 * stored lists are spelled out byte for byte, because a round trip alone would still pass if
 * writer and reader changed together. A randomised test holds decodeRules against a reading built
 * from QJsonDocument and Rule::fromJson. The last tests cover splitPatterns and
 * splitRegexPatterns, with RegexCache telling which pieces compile.
 */
#include "routing/RegexCache.h"
#include "routing/Rule.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <random>

namespace {

// The initialiser ends at the source, so profile, private window and the asking fields keep their
// defaults and a test sets them itself. Leaving out the argument means no source at all, while
// passing QString() gives a source that is present but empty.
Rule sampleRule(std::optional<QString> source = std::nullopt)
{
    return Rule{QUuid::fromString(QStringLiteral("{6f1c2a9e-0b7d-4c3e-9a51-2d8e4f6a7b90}")),
                QStringLiteral("Work"),
                QStringLiteral("jira.corp.example, wiki.corp.example"),
                Rule::MatchType::prefix,
                QStringLiteral("org.mozilla.firefox"),
                false,
                std::move(source)};
}

// Malformed text does not fail here: QJsonDocument::fromJson then gives a null document, whose
// object() is empty. A typing slip in a literal would therefore show up later as missing keys.
QJsonObject objectFromText(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Holds just the six required keys, with the id in lower case. Tests insert, replace or remove one
// key at a time, so a refusal can be put down to that key. The text is also pasted between
// brackets to make a stored list.
const char *kValidObject = R"({"id":"6f1c2a9e-0b7d-4c3e-9a51-2d8e4f6a7b90","name":"n","pattern":"p",
    "matchType":"Domain","browserBundleID":"b","isEnabled":true})";

} // namespace

// These texts are what the "matchType" key holds in stored JSON, so changing one would make rules
// already stored unreadable. Comparing the whole list also catches a kind that is added, dropped
// or moved.
TEST(MatchType, TextsAreTheOnlyNamesInDeclarationOrder)
{
    QStringList texts;
    for (Rule::MatchType type : Rule::allMatchTypes)
        texts << Rule::text(type);
    EXPECT_EQ(texts, (QStringList{"Contains", "Domain", "Starts With", "Regex"}));
    for (Rule::MatchType type : Rule::allMatchTypes)
        EXPECT_EQ(Rule::matchTypeFromText(Rule::text(type)), type);
    // Near misses must fail: the lookup neither folds case nor trims, and it does not take the
    // enumerator name, so "prefix" is refused although Rule::MatchType::prefix is the kind written
    // as "Starts With".
    for (const char *other : {"contains", "prefix", "StartsWith", "starts with", "Regex ", ""})
        EXPECT_FALSE(Rule::matchTypeFromText(QString::fromUtf8(other))) << other;
}

TEST(Rule, EqualityTellsAbsentSourceFromEmptyText)
{
    EXPECT_EQ(sampleRule(), sampleRule());
    // Qt treats a null and an empty QString as equal, so what differs here is whether the optional
    // holds a value, not what the text is.
    EXPECT_NE(sampleRule(), sampleRule(QString()));
    EXPECT_NE(sampleRule(QStringLiteral("")), sampleRule(std::nullopt));
    EXPECT_EQ(sampleRule(QStringLiteral("a")), sampleRule(QStringLiteral("a")));
    Rule other = sampleRule();
    other.isEnabled = true;
    EXPECT_NE(sampleRule(), other);
}

TEST(RuleJson, WritesEveryKeyAndUpperCaseId)
{
    const QJsonObject object = sampleRule().toJson();
    // QUuid::toString gives lower case with braces by default, so the stored form, upper case and
    // bare, needs a conversion of its own.
    EXPECT_EQ(object.value("id").toString(), "6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90");
    EXPECT_EQ(object.value("matchType").toString(), "Starts With");
    EXPECT_EQ(object.value("isEnabled"), QJsonValue(false));
    EXPECT_FALSE(object.contains("sourceAppBundleID"));
    // The count catches an additional key that the checks by name would miss. Six are id, name,
    // pattern, matchType, browserBundleID and isEnabled.
    EXPECT_EQ(object.size(), 6);

    // An empty source is written as "" and an absent one leaves the key out. Dropping empty texts
    // on writing would merge the two on the next read.
    const QJsonObject withEmpty = sampleRule(QStringLiteral("")).toJson();
    ASSERT_TRUE(withEmpty.contains("sourceAppBundleID"));
    EXPECT_EQ(withEmpty.value("sourceAppBundleID"), QJsonValue(QString()));
}

TEST(RuleJson, RoundTripsEachSourceForm)
{
    // The middle form is a null QString inside a set optional. It may come back as an empty string
    // and still compare equal, but it must not come back as an absent source.
    for (const std::optional<QString> &source :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>("com.x.Mail")}) {
        const Rule rule = sampleRule(source);
        const std::optional<Rule> back = Rule::fromJson(rule.toJson());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, rule);
    }
}

// Unlike the source, the profile is a plain string, so an empty one and an unset one are the same
// thing and neither is written.
TEST(RuleJson, ProfileAndPrivateWindowAreWrittenOnlyWhenSetAndReadBack)
{
    Rule rule = sampleRule();
    EXPECT_FALSE(rule.toJson().contains("browserProfile"));
    EXPECT_FALSE(rule.toJson().contains("privateWindow"));

    rule.browserProfile = QStringLiteral("Profile 1");
    rule.privateWindow = true;
    const QJsonObject object = rule.toJson();
    EXPECT_EQ(object.value("browserProfile"), QJsonValue("Profile 1"));
    EXPECT_EQ(object.value("privateWindow"), QJsonValue(true));
    EXPECT_EQ(Rule::fromJson(object), rule);
    // Guards the comparison above: if equality looked at neither new field, a reader that lost
    // them both would still pass there.
    EXPECT_NE(rule, sampleRule());

    // Stored as unset, they read as unset.
    QJsonObject unset = objectFromText(kValidObject);
    unset.insert("browserProfile", QJsonValue::Null);
    unset.insert("privateWindow", false);
    ASSERT_TRUE(Rule::fromJson(unset));
    EXPECT_TRUE(Rule::fromJson(unset)->browserProfile.isEmpty());
    EXPECT_FALSE(Rule::fromJson(unset)->privateWindow);
}

// Key order, spacing and omitted keys all count here, which comparing decoded rules would not
// notice. The text has its keys in alphabetical order without spaces, and the second rule must
// keep its empty "sourceAppBundleID" when written again.
TEST(RuleList, AListWrittenWithoutProfilesIsWrittenBackByteForByte)
{
    // As an earlier Pathwick stored it: one rule with a source, one with an empty source.
    const QByteArray stored =
        R"([{"browserBundleID":"org.mozilla.firefox","id":"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90","isEnabled":false,)"
        R"("matchType":"Starts With","name":"Work","pattern":"jira.corp.example, wiki.corp.example",)"
        R"("sourceAppBundleID":"com.x.Mail"},{"browserBundleID":"chromium","id":"0B7D6F1C-2A9E-4C3E-9A51-)"
        R"(2D8E4F6A7B91","isEnabled":true,"matchType":"Regex","name":"","pattern":"^https://","sourceAppBundleID":""}])";
    const std::optional<QList<Rule>> rules = decodeRules(stored);
    ASSERT_TRUE(rules);
    // encodeRules gives an optional, and a refused encoding compares unequal to the bytes, so this
    // fails cleanly without a dereference.
    EXPECT_EQ(encodeRules(*rules), stored);
}

TEST(RuleList, AListWrittenWithProfilesAndPrivateWindowsIsWrittenBackByteForByte)
{
    // As the release before asking rules stored it: keys only when set, one rule with both.
    const QByteArray stored =
        R"([{"browserBundleID":"firefox","browserProfile":"x7k2.Work","id":"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90",)"
        R"("isEnabled":true,"matchType":"Contains","name":"Work","pattern":"corp.example","privateWindow":true},)"
        R"({"browserBundleID":"chromium","id":"0B7D6F1C-2A9E-4C3E-9A51-2D8E4F6A7B91","isEnabled":false,)"
        R"("matchType":"Domain","name":"","pattern":"x.example"}])";
    const std::optional<QList<Rule>> rules = decodeRules(stored);
    ASSERT_TRUE(rules);
    for (const Rule &rule : *rules) {
        // Missing asking keys must read as unset. Were they filled with an empty list or another
        // default, writing the list again could add keys and the bytes below would differ.
        EXPECT_FALSE(rule.askAmong);
        EXPECT_FALSE(rule.preferRunning);
    }
    EXPECT_EQ(encodeRules(*rules), stored);
}

// askAmong has three states that must survive storage: absent, present but empty, and filled. The
// empty list is written as [] so that it does not turn into "not asking" when read back.
// preferRunning is independent of it and can be stored alone.
TEST(RuleJson, AskingIsWrittenOnlyWhenSetAndEachFormReadsBack)
{
    const RuleTarget work{QStringLiteral("firefox"), QStringLiteral("x7k2.Work")};
    const RuleTarget privately{QStringLiteral("chromium"), {}, true};
    struct Case {
        const char *what;
        std::optional<QList<RuleTarget>> askAmong;
        bool preferRunning;
        // Matched as substrings of the encoded list, so neighbouring keys do not matter, but key
        // order and spacing inside a target do.
        QByteArrayList written; // each key as written
    };
    const Case cases[] = {
        {"neither", std::nullopt, false, {}},
        {"empty list", QList<RuleTarget>{}, false, {R"("askAmong":[])"}},
        {"targets", QList<RuleTarget>{work, privately}, false,
         {R"("askAmong":[{"browserBundleID":"firefox","browserProfile":"x7k2.Work"},)"
          R"({"browserBundleID":"chromium","privateWindow":true}])"}},
        {"targets preferring the running one", QList<RuleTarget>{privately}, true,
         {R"("askAmong":[{"browserBundleID":"chromium","privateWindow":true}])", R"("preferRunning":true)"}},
        {"prefer running alone", std::nullopt, true, {R"("preferRunning":true)"}},
    };
    for (const Case &c : cases) {
        Rule rule = sampleRule();
        rule.askAmong = c.askAmong;
        rule.preferRunning = c.preferRunning;
        const std::optional<QByteArray> bytes = encodeRules({rule});
        ASSERT_TRUE(bytes) << c.what;
        for (const QByteArray &written : c.written)
            EXPECT_TRUE(bytes->contains(written)) << c.what << ": " << bytes->constData();
        // Checks absence as well as presence, which is what gives the "neither" case, with no
        // fragments to look for, something to prove.
        EXPECT_EQ(bytes->contains("askAmong"), bool(c.askAmong)) << c.what;
        EXPECT_EQ(bytes->contains("preferRunning"), c.preferRunning) << c.what;
        const std::optional<QList<Rule>> back = decodeRules(*bytes);
        ASSERT_TRUE(back) << c.what;
        // value(0) gives a default Rule when the list is empty, so a lost rule shows as a mismatch
        // and not as an out-of-range access.
        EXPECT_EQ(back->value(0), rule) << c.what;
        EXPECT_EQ(encodeRules(*back), bytes) << c.what;
    }
    // Stored as unset, they read as unset.
    QJsonObject unset = objectFromText(kValidObject);
    // A null stands for an absent list, so it must give no value rather than an empty list.
    unset.insert("askAmong", QJsonValue::Null);
    unset.insert("preferRunning", false);
    const std::optional<Rule> read = Rule::fromJson(unset);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->askAmong);
    EXPECT_FALSE(read->preferRunning);

    Rule unpaired = sampleRule();
    // The lone surrogate sits in the profile of a target, so the refusal has to reach texts nested
    // inside askAmong, not just the rule's own fields.
    unpaired.askAmong = QList<RuleTarget>{{QStringLiteral("b"), QString(QChar(0xDC00))}};
    EXPECT_FALSE(encodeRules({unpaired}));
}

// Targets whose browser is the rule's own move to the front and otherwise keep their order;
// repeats are dropped. With own firefox and the list chromium, firefox/Work, the result is
// firefox/Work, chromium: plain firefox is not added, because its browser is already listed. The
// rule's own target is put in front just when no listed target has its browser. An absent or empty
// list offers nothing.
TEST(Rule, AskTargetsPutTheRulesOwnBrowserFirst)
{
    const RuleTarget firefox{QStringLiteral("firefox")};
    const RuleTarget firefoxWork{QStringLiteral("firefox"), QStringLiteral("Work")};
    const RuleTarget chromium{QStringLiteral("chromium")};
    const RuleTarget chromiumPrivate{QStringLiteral("chromium"), {}, true};
    struct Case {
        const char *what;
        // The profile and private window given here show in the result when the browser is missing
        // from the list, as with chromiumPrivate, which is offered first with its private flag
        // intact.
        RuleTarget own;
        std::optional<QList<RuleTarget>> askAmong;
        QList<RuleTarget> offered;
    };
    const Case cases[] = {
        {"not asking", firefox, std::nullopt, {}},
        {"asking among none", firefox, QList<RuleTarget>{}, {}},
        {"own browser listed later", firefox, QList<RuleTarget>{chromium, firefoxWork}, {firefoxWork, chromium}},
        {"own browser's targets keep their order", firefox, QList<RuleTarget>{chromium, firefoxWork, firefox},
         {firefoxWork, firefox, chromium}},
        {"own browser left out", chromiumPrivate, QList<RuleTarget>{firefoxWork, firefox},
         {chromiumPrivate, firefoxWork, firefox}},
        {"repeats listed once", firefox, QList<RuleTarget>{chromium, chromium, firefox}, {firefox, chromium}},
    };
    for (const Case &c : cases) {
        Rule rule = sampleRule();
        rule.browserBundleID = c.own.browserBundleID;
        rule.browserProfile = c.own.browserProfile;
        rule.privateWindow = c.own.privateWindow;
        rule.askAmong = c.askAmong;
        EXPECT_EQ(rule.askTargets(), c.offered) << c.what;
    }
}

// Covers what the reader tolerates. The id is compared as a QUuid value, so the case of its hex
// digits makes no difference, and a key it does not know, such as "colour", must not cost the user
// the rule.
TEST(RuleJson, ReadsLowerCaseIdNullSourceAndIgnoresUnknownKeys)
{
    QJsonObject object = objectFromText(kValidObject);
    object.insert("sourceAppBundleID", QJsonValue::Null);
    object.insert("colour", "blue");
    const std::optional<Rule> rule = Rule::fromJson(object);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->id, QUuid::fromString(QStringLiteral("6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90")));
    EXPECT_EQ(rule->matchType, Rule::MatchType::domain);
    EXPECT_FALSE(rule->sourceAppBundleID);
}

TEST(RuleJson, RefusesObjectsThatAreNotExactlyRight)
{
    struct Case {
        const char *what;
        const char *key;
        QJsonValue value; // Undefined removes the key
    };
    // Types are not converted: 1 and "true" are no Booleans. Null means unset for the optional
    // source but is refused for the required name. The braced id is refused even though
    // QUuid::fromString would take it, so the reader needs a stricter check of the text. One bad
    // target in askAmong refuses the whole rule, even after a good one.
    const Case cases[] = {
        {"missing id", "id", QJsonValue::Undefined},
        {"missing name", "name", QJsonValue::Undefined},
        {"missing pattern", "pattern", QJsonValue::Undefined},
        {"missing matchType", "matchType", QJsonValue::Undefined},
        {"missing browserBundleID", "browserBundleID", QJsonValue::Undefined},
        {"missing isEnabled", "isEnabled", QJsonValue::Undefined},
        {"braced id", "id", "{6f1c2a9e-0b7d-4c3e-9a51-2d8e4f6a7b90}"},
        {"short id", "id", "6f1c2a9e-0b7d-4c3e-9a51-2d8e4f6a7b9"},
        {"id not hex", "id", "6f1c2a9e-0b7d-4c3e-9a51-2d8e4f6a7bzz"},
        {"numeric id", "id", 7},
        {"case name instead of text", "matchType", "contains"},
        {"unknown kind", "matchType", "Glob"},
        {"name not a string", "name", QJsonValue::Null},
        {"enabled as text", "isEnabled", "true"},
        {"enabled as number", "isEnabled", 1},
        {"source as number", "sourceAppBundleID", 3},
        {"source as array", "sourceAppBundleID", QJsonArray{"a"}},
        {"profile as number", "browserProfile", 1},
        {"private window as text", "privateWindow", "true"},
        {"private window as number", "privateWindow", 1},
        {"targets as object", "askAmong", QJsonObject{{"browserBundleID", "b"}}},
        {"target as text", "askAmong", QJsonArray{"firefox"}},
        {"target without browser", "askAmong", QJsonArray{QJsonObject{{"browserProfile", "Work"}}}},
        {"target with empty browser", "askAmong", QJsonArray{QJsonObject{{"browserBundleID", ""}}}},
        {"target browser as number", "askAmong", QJsonArray{QJsonObject{{"browserBundleID", 4}}}},
        {"target profile as number", "askAmong",
         QJsonArray{QJsonObject{{"browserBundleID", "b"}, {"browserProfile", 2}}}},
        {"target private window as text", "askAmong",
         QJsonArray{QJsonObject{{"browserBundleID", "b"}, {"privateWindow", "yes"}}}},
        {"second target bad", "askAmong", QJsonArray{QJsonObject{{"browserBundleID", "b"}}, QJsonValue::Null}},
        {"prefer running as text", "preferRunning", "true"},
    };
    for (const Case &c : cases) {
        // Built afresh for each case, so a change made for one does not leak into the next.
        QJsonObject object = objectFromText(kValidObject);
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        QString error;
        EXPECT_FALSE(Rule::fromJson(object, &error)) << c.what;
        // A refusal has to come with a message, whichever key caused it.
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // The error pointer is left out, so refusing must also work for callers that do not ask for
    // the reason.
    EXPECT_FALSE(Rule::fromJson(QJsonValue("not an object")));
}

TEST(RuleList, DecodesAllOrNothing)
{
    const QByteArray good = QByteArray("[") + kValidObject + "]";
    ASSERT_TRUE(decodeRules(good));
    EXPECT_EQ(decodeRules(good)->size(), 1);
    // An empty list is a successful reading with no rules. Empty bytes, below, are an error;
    // callers can tell "no rules" from "unreadable" by whether the optional holds a value.
    EXPECT_EQ(decodeRules("[]")->size(), 0);

    // The good rule comes first, so this fails if the reader returns what it had gathered before
    // meeting the bad one.
    const QByteArray oneBad = QByteArray("[") + kValidObject + R"(,{"id":"x"}])";
    for (const QByteArray &bad : {oneBad, QByteArray("{}"), QByteArray("not json"), QByteArray("[1]"),
                                  QByteArray(""), QByteArray(QByteArray("[") + kValidObject)}) {
        QString error;
        EXPECT_FALSE(decodeRules(bad, &error)) << bad.constData();
        EXPECT_FALSE(error.isEmpty());
    }
}

// A stored list is read by a reader of its own for speed, which must give what the general JSON
// reader and Rule::fromJson give: the same rules for every text either takes, nothing where that
// refuses. Lists as they are written, and the same with bytes changed, moved or repeated.
TEST(RuleList, ReadsEveryTextAsTheGeneralJsonReaderDoes)
{
    // The reference reading. It parses the whole text first and gives up at the first refused
    // rule, so its result is either the full list or nothing, like that of decodeRules.
    const auto general = [](const QByteArray &json) -> std::optional<QList<Rule>> {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isArray())
            return std::nullopt;
        QList<Rule> rules;
        for (const QJsonValue &value : document.array()) {
            std::optional<Rule> rule = Rule::fromJson(value);
            if (!rule)
                return std::nullopt;
            rules.append(*rule);
        }
        return rules;
    };
    // Chosen to exercise escaping: quotes, backslashes, control characters, multi-byte text and a
    // character that takes a surrogate pair. All are well-formed UTF-16, so encoding the untouched
    // rules must succeed.
    const QString texts[] = {QString(), QStringLiteral("Work"), QStringLiteral("a \"quoted\" \\ back/slash"),
                             QStringLiteral("tab\there, line\nbreak\r\n"), QString(QChar(1)) + QStringLiteral("ctl\u001f"),
                             QStringLiteral("Ünïcode — 例え 😀"), QStringLiteral("^https://x\\.example/\\d+, *.y.example")};
    // The seed is constant, but a run is not fully repeatable: the ids come from
    // QUuid::createUuid, and the standard distributions may differ between libraries. The failing
    // text is printed for that reason, as the round number alone would not bring it back.
    std::mt19937 random(1232);
    // Needs a non-empty array: with size 0 the upper bound would wrap around to the largest
    // size_t.
    const auto pick = [&random](const auto &array) {
        return array[std::uniform_int_distribution<size_t>(0, std::size(array) - 1)(random)];
    };
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    // Bytes that mean something to JSON, and some that are no valid UTF-8 where they land.
    const QByteArray inserts[] = {"\"", "\\", ",", ":", "{", "}", "[", "]", " ", "\n", "null", "true", "0", "\\u0041",
                                  "\\ud83d", "\\ud83d\\ude00", "\\x", "\xc3", "\xff", "\x01", "\"name\":\"again\",",
                                  "\"other\":[1,{}],", "\"isEnabled\":1,", "\"askAmong\":[{\"browserBundleID\":\"b\"}],",
                                  "\"sourceAppBundleID\":null,", "\"browserProfile\":null,", "\"na\\u006de\":\"n\","};
    // Count the altered texts alone. Of 3000 rounds, 1000 are checked unaltered and skip the
    // counters, which leaves 2000 to share between the two.
    int readBack = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QList<Rule> rules;
        const int count = std::uniform_int_distribution<int>(0, 4)(random);
        for (int i = 0; i < count; ++i) {
            // Positional, so it depends on the field order of Rule: id, name, pattern, match type,
            // browser, enabled. The optional fields are set separately below, each by its own
            // chance.
            Rule r{QUuid::createUuid(), pick(texts), pick(texts), pick(Rule::allMatchTypes), pick(texts), chance(50)};
            if (chance(40))
                r.sourceAppBundleID = pick(texts);
            if (chance(30))
                r.browserProfile = pick(texts);
            r.privateWindow = chance(30);
            // The leading "b" keeps the browser from being empty, since one of the texts is empty
            // and a target with an empty browser is refused on reading.
            if (chance(10))
                r.askAmong = QList<RuleTarget>{{QStringLiteral("b") + pick(texts), pick(texts), chance(50)}};
            r.preferRunning = chance(10);
            rules << r;
        }
        // value() throws if encoding is refused, which would end the test here rather than compare
        // a missing text.
        QByteArray json = encodeRules(rules).value();
        // Every third round leaves the bytes as written and compares with the rules themselves, so
        // the two readers agreeing on a wrong result would not be enough to pass.
        if (round % 3 == 0) {
            ASSERT_EQ(decodeRules(json), rules) << json.constData();
            continue;
        }
        for (int change = std::uniform_int_distribution<int>(1, 3)(random); change > 0; --change) {
            // The position may equal the size, which makes an insertion append and a removal do
            // nothing. It counts bytes, not characters, so a change can land inside a multi-byte
            // sequence.
            const qsizetype at = std::uniform_int_distribution<qsizetype>(0, json.size())(random);
            switch (std::uniform_int_distribution<int>(0, 2)(random)) {
            case 0: json.insert(at, pick(inserts)); break;
            case 1: json.remove(at, std::uniform_int_distribution<int>(1, 3)(random)); break;
            // Copies up to 12 bytes from a random place, fewer near the end, which yields repeated
            // keys and stray fragments of structure.
            case 2: json.insert(at, json.mid(std::uniform_int_distribution<qsizetype>(0, json.size())(random), 12)); break;
            }
        }
        const std::optional<QList<Rule>> expected = general(json);
        // Comparing the optionals covers both outcomes: the same rules, or a refusal by both
        // readers. Taking a text that the reference refuses is as much a failure as losing a rule.
        ASSERT_EQ(decodeRules(json), expected) << json.constData();
        ++(expected ? readBack : refused);
    }
    // Both kinds of text were met often.
    EXPECT_GT(readBack, 200);
    EXPECT_GT(refused, 200);
}

TEST(RuleList, EncodesInOrderAndReadsBackEqual)
{
    Rule second = sampleRule(QStringLiteral("com.x.Chat"));
    // A fresh id keeps the two rules distinct. List equality goes by position, so swapped rules
    // would fail the comparison below.
    second.id = QUuid::createUuid();
    second.name = QStringLiteral("Ünïcode — \"quoted\"");
    const QList<Rule> rules{sampleRule(), second};
    const std::optional<QByteArray> bytes = encodeRules(rules);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(decodeRules(*bytes), rules);
    // No rules still encode to a valid JSON array, which decodeRules reads back, and not to empty
    // bytes, which it refuses.
    EXPECT_EQ(encodeRules({}), QByteArray("[]"));
}

TEST(RuleList, EncodingRefusesTextsThatUtf8CannotHold)
{
    Rule rule = sampleRule();
    // Converting this to UTF-8 would have to drop or replace the character and so store a
    // different pattern. Refusing leaves the decision to the caller.
    rule.pattern = QString(QChar(0xD800)); // an unpaired surrogate
    EXPECT_FALSE(encodeRules({rule}));
}

// Pieces are trimmed, including Unicode spaces, and empty ones are dropped, so "\r\n" leaves no
// empty piece between its two characters. Inner spaces, letter case and repeats are kept: "two
// words, x" gives "two words" and "x". Commas cut without regard to braces, so "a{1,3}" falls into
// "a{1" and "3}".
TEST(SplitPatterns, CutsAtLineBreaksAndCommas)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {",", {}},
        {" , \n,,\r\n \t", {}},
        {"a.example,\n\n   b.example\n\t  c.example  ", {"a.example", "b.example", "c.example"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\vc\fd", {"a", "b", "c", "d"}},
        {QStringLiteral("a\u0085b\u2028c\u2029d"), {"a", "b", "c", "d"}},
        {"two words, x", {"two words", "x"}},
        {"a{1,3}", {"a{1", "3}"}},
        {"dup,dup", {"dup", "dup"}},
        {"Keep.Case", {"Keep.Case"}},
        {QStringLiteral("\u00a0nbsp\u3000, \u2003em\u2003"), {"nbsp", "em"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitPatterns(c.text), c.expected) << c.text.toStdString();
}

// In "(a|b,c)d, e" the first comma lies inside the group and the second outside. Cut at both,
// "(a|b" would not compile, while "(a|b,c)d" does, so that piece stays whole and "e" follows.
// "a{3,1}" does not compile whole either, its bounds being out of order, so it falls back to "a{3"
// and "1}".
TEST(SplitPatterns, ARegexIsCutOnlyAtCommasOutsideItsBracketsAndKeepsWhatStoredRulesMeant)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        // Quantifiers, classes, groups and escaped commas stay whole.
        {"[A-Z]{2,5}", {"[A-Z]{2,5}"}},
        {"a{1,}b, c", {"a{1,}b", "c"}},
        {"[,;]x", {"[,;]x"}},
        {"[[a-z],]", {"[[a-z],]"}},
        {"[\\],]", {"[\\],]"}},
        {"(a|b,c)d, e", {"(a|b,c)d", "e"}},
        {"((x,y),z)", {"((x,y),z)"}},
        {"a\\,b,c", {"a\\,b", "c"}},
        {"\\Qa,b\\E, c", {"\\Qa", "b\\E", "c"}}, // both halves compiled, so it stays cut
        {"^x{2,3}$\n[0-9]{1,2}, y", {"^x{2,3}$", "[0-9]{1,2}", "y"}},
        // A comma outside cuts, as it always has; separators alone give nothing.
        {"a,b", {"a", "b"}},
        {" , \n,", {}},
        {"\\[a,b]", {"\\[a", "b]"}},
        {"\\(a,b\\)", {"\\(a", "b\\)"}},
        // A piece is kept whole only when it compiles whole and every-comma cutting refused part
        // of it: an expression that is broken either way is read as it always was.
        {"(abc, def", {"(abc", "def"}},
        {"a{3,1}", {"a{3", "1}"}},
        {"[a-z, (", {"[a-z", "("}},
        // A line break always separates, also inside brackets.
        {"(a\nb)", {"(a", "b)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitRegexPatterns(c.text), c.expected) << c.text.toStdString();
    // The other kinds cut at every comma.
    EXPECT_EQ(splitPatterns(QStringLiteral("a{1,3}"), Rule::MatchType::contains), (QStringList{"a{1", "3}"}));
    // The match type picks the splitter, so the same stored text can mean two pieces or one.
    // Changing a rule's kind can therefore change its patterns without its text being touched.
    EXPECT_EQ(splitPatterns(QStringLiteral("a{1,3}"), Rule::MatchType::regex), (QStringList{"a{1,3}"}));
}

TEST(SplitPatterns, RegexPiecesThatCompiledWhenEveryCommaCutKeepThatReading)
{
    // Texts whose every piece compiled when every comma cut: stored rules that worked, whatever
    // brackets they hold, mean what they meant.
    const QString texts[] = {"x],y[z]", "]x,y[]]", "\\Q(,\\E", "\\Qa,b\\E"};
    // Serves as the judge of what compiles: a piece for which cachedRegex gives nothing counts as
    // refused.
    RegexCache compiler;
    for (const QString &text : texts) {
        // Without a match type this cuts at every comma. "x],y[z]" becomes "x]" and "y[z]", which
        // both compile because a lone closing bracket is a literal, so splitRegexPatterns must
        // return the same two.
        const QStringList old = splitPatterns(text);
        // Checks the precondition of the case. If a piece did not compile, the text would fall
        // under another rule of the splitter and the comparison below would prove nothing about
        // this one.
        for (const QString &piece : old)
            ASSERT_TRUE(compiler.cachedRegex(piece)) << piece.toStdString() << " must compile for this case";
        EXPECT_EQ(splitRegexPatterns(text), old) << text.toStdString();
    }
}
