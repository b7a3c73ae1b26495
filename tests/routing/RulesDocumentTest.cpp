/*
 * Checks the rules document that people can read and edit: its exact layout, the wording of its
 * problems, and what reading leaves unset. writeRulesDocument gives bytes or nothing;
 * readRulesDocument gives a DocumentReading with a list of problems and, when the text is good,
 * the document. The layout test goes from writing to reading and back to the same bytes. The other
 * tests feed in JSON by hand and compare the problems, joined into one text by a helper, so their
 * order and number count as well as their words.
 */
#include "routing/RulesDocument.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Upper case, as the writer puts ids. The first is also spliced into expected messages, so both
// uses have to keep the same spelling.
const char *const kId1 = "6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90";
const char *const kId2 = "0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D";

// Gives an enabled rule for firefox-esr with no source; tests that need something else overwrite
// the field afterwards.
Rule rule(const char *id, const QString &name, Rule::MatchType type, const QString &pattern)
{
    return Rule{QUuid::fromString(QLatin1String(id)), name, pattern, type, QStringLiteral("firefox-esr"), true,
                std::nullopt};
}

// A document whose single rule is `ruleText`, the rest good.
QByteArray withRule(const char *ruleText)
{
    // The text goes in as it stands, so it may hold several entries separated by commas, as the
    // repeated id case does.
    return QByteArray(R"({"format": "pathwick-rules", "version": 1, "rules": [)") + ruleText + "]}";
}

// One problem a line, as --validate prints them.
std::string lines(const DocumentReading &reading)
{
    // No problems give an empty string, which is what the tests for good documents compare with.
    QStringList out;
    for (const DocumentProblem &problem : reading.problems)
        out << problem.text(QStringLiteral("rules.json"));
    return out.join(u'\n').toStdString();
}

} // namespace

TEST(RulesDocument, WritesAStableReadableLayout)
{
    Rule work = rule(kId1, QStringLiteral("Work \"mail\"\tand\\ more"), Rule::MatchType::domain,
                     QStringLiteral("mail.example.com\ncorp.example"));
    work.sourceAppBundleID = QStringLiteral("org.example.Chat");
    work.browserProfile = QStringLiteral("x7k2.Work");
    work.privateWindow = true;
    Rule off = rule(kId2, QStringLiteral("Ünïcode\x01"), Rule::MatchType::prefix, QString());
    off.isEnabled = false;
    RulesDocument document;
    document.rules = {work, off};
    document.fallback = QStringLiteral("chromium");
    document.unwrapLinks = true;
    // Set to an empty text, which differs from unset: it is written as "", while settings without
    // a value are left out.
    document.fallbackProfile = QString();

    // Keys follow a fixed reading order, not the alphabetical one that QJsonObject would give, so
    // the layout cannot come from serialising such an object. The escapes are literal here because
    // the string is raw, and the final line break belongs to the expected bytes.
    const QByteArray expected = R"({
  "format": "pathwick-rules",
  "version": 1,
  "rules": [
    {
      "id": "6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90",
      "name": "Work \"mail\"\tand\\ more",
      "pattern": "mail.example.com\ncorp.example",
      "matchType": "Domain",
      "browserBundleID": "firefox-esr",
      "browserProfile": "x7k2.Work",
      "privateWindow": true,
      "sourceAppBundleID": "org.example.Chat",
      "isEnabled": true
    },
    {
      "id": "0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D",
      "name": "Ünïcode\u0001",
      "pattern": "",
      "matchType": "Starts With",
      "browserBundleID": "firefox-esr",
      "isEnabled": false
    }
  ],
  "fallback": "chromium",
  "settings": {
    "fallbackProfile": "",
    "unwrapLinks": true
  }
}
)";
    const std::optional<QByteArray> written = writeRulesDocument(document);
    ASSERT_TRUE(written);
    EXPECT_EQ(QString::fromUtf8(*written), QString::fromUtf8(expected));

    const DocumentReading back = readRulesDocument(*written);
    EXPECT_EQ(lines(back), "");
    ASSERT_TRUE(back.document);
    EXPECT_EQ(*back.document, document);
    // Writing what was read gives the same bytes, so reading and saving a file without edits
    // leaves it unchanged.
    EXPECT_EQ(writeRulesDocument(*back.document), written);

    // With nothing set, "fallback" and "settings" vanish altogether, while "rules" stays as an
    // empty array because the reader reports a missing one.
    RulesDocument empty;
    EXPECT_EQ(writeRulesDocument(empty), QByteArray("{\n  \"format\": \"pathwick-rules\",\n  \"version\": 1,\n  \"rules\": []\n}\n"));
    Rule broken = work;
    // One text that UTF-8 cannot hold makes the whole document unwritable, rather than dropping
    // that rule.
    broken.name = QString(QChar(0xD800));
    RulesDocument unwritable;
    unwritable.rules = {broken};
    EXPECT_FALSE(writeRulesDocument(unwritable));
}

// Reading goes on past a problem so that the user sees them all at once. Problems follow the order
// in which known keys are checked, with unknown keys after them: "fallbak" stands before
// "fallback" in the text but is reported last. Rules count from 1 and entries that are no objects
// count too, so in the last case the three bad entries are rules 2, 3 and 4.
TEST(RulesDocument, NamesEveryProblemWithItsRuleAndField)
{
    struct Case {
        const char *what;
        QByteArray json;
        QStringList problems;
    };
    // Takes the place of both %1 markers in the last case, so rules 1 and 4 are identical and the
    // later one is reported as the repeat.
    const QString good = QStringLiteral(R"({"id": "%1", "name": "A", "pattern": "a", "matchType": "Contains",
        "browserBundleID": "firefox", "isEnabled": true})").arg(QLatin1String(kId1));
    // The byte in the first message is an offset into the text: "{\"format\": " is 11 bytes long,
    // so byte 11 is its end, where the object was still open.
    const Case cases[] = {
        {"not JSON", "{\"format\": ", {"rules.json: not JSON: unterminated object at byte 11"}},
        {"not an object", "[1, 2]", {"rules.json: not a JSON object"}},
        {"empty object", "{}",
         {"rules.json: format: missing; a rules document says \"pathwick-rules\"", "rules.json: version: missing",
          "rules.json: rules: missing"}},
        {"wrong format and a future version",
         R"({"format": "other-rules", "version": 2, "rules": []})",
         {"rules.json: format: \"other-rules\", not \"pathwick-rules\"",
          "rules.json: version: 2 is newer than this Pathwick reads (1)"}},
        {"format of the wrong type, version not whole",
         R"({"format": 1, "version": 1.5, "rules": {}})",
         {"rules.json: format: a number, not \"pathwick-rules\"", "rules.json: version: not a version number",
          "rules.json: rules: not an array but an object"}},
        {"unknown keys at the top and in settings, wrong setting types",
         R"({"format": "pathwick-rules", "version": 1, "rules": [], "fallbak": "x", "fallback": 3,
             "settings": {"unwrapLinks": "yes", "fallbackProfile": false, "removeTraking": true}})",
         {"rules.json: fallback: not a string but a number",
          "rules.json: settings.fallbackProfile: not a string but a Boolean",
          "rules.json: settings.unwrapLinks: not true or false but a string",
          "rules.json: settings.removeTraking: unknown key", "rules.json: fallbak: unknown key"}},
        {"settings not an object", R"({"format": "pathwick-rules", "version": 1, "rules": [], "settings": []})",
         {"rules.json: settings: not an object but an array"}},
        {"every problem of one rule",
         withRule(R"({"id": "not-a-uuid", "pattern": 7, "matchType": "contains", "browserBundleID": "f",
                      "isEnabled": "true", "privateWindow": 1, "sourceAppBundleID": ["a"]})"),
         {"rules.json: rule 1 (id not-a-uuid): id: not a UUID: not-a-uuid",
          "rules.json: rule 1 (id not-a-uuid): name: missing",
          "rules.json: rule 1 (id not-a-uuid): pattern: not a string",
          "rules.json: rule 1 (id not-a-uuid): matchType: unknown match type \"contains\" (one of Contains, Domain, "
          "Starts With, Regex)",
          "rules.json: rule 1 (id not-a-uuid): isEnabled: not true or false",
          "rules.json: rule 1 (id not-a-uuid): sourceAppBundleID: not a string",
          "rules.json: rule 1 (id not-a-uuid): privateWindow: not true or false"}},
        {"a rule without an id, one that is no object, a repeated id",
         withRule(QStringLiteral(R"(%1, {"name": "B", "pattern": "", "matchType": "Regex", "browserBundleID": "f",
                      "isEnabled": false}, "rule", %1)").arg(good).toUtf8().constData()),
         {"rules.json: rule 2 (no id): id: missing", "rules.json: rule 3 (no id): not a JSON object",
          QStringLiteral("rules.json: rule 4 (id %1): id: the same as rule 1's").arg(QLatin1String(kId1))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentReading reading = readRulesDocument(c.json);
        EXPECT_EQ(lines(reading), c.problems.join(u'\n').toStdString());
        EXPECT_TRUE(reading.hasErrors());
        // With errors there is no document at all, so a caller cannot apply the good half of a bad
        // file.
        EXPECT_FALSE(reading.document);
    }
}

// Unknown keys inside a rule pass silently, whereas at the top and in settings they are reported
// as problems. The id is given in lower case and the source as null; they must read as the same id
// and as no source.
TEST(RulesDocument, LeavesOutWhatTheDocumentDoesNotGiveAndIgnoresUnknownRuleKeys)
{
    const QByteArray json = QStringLiteral(R"({"format": "pathwick-rules", "version": 1, "rules": [
        {"id": "%1", "name": "A", "pattern": "a", "matchType": "Regex", "browserBundleID": "firefox",
         "isEnabled": true, "addedLater": {"any": ["thing"]}, "sourceAppBundleID": null}],
        "settings": {"removeTracking": true}})")
                               .arg(QString::fromLatin1(kId1).toLower())
                               .toUtf8();
    const DocumentReading reading = readRulesDocument(json);
    EXPECT_EQ(lines(reading), "");
    ASSERT_TRUE(reading.document);
    // Starts from a default document, so the comparison also shows that a missing fallback and the
    // settings not named stay unset instead of being filled in.
    RulesDocument expected;
    expected.rules = {rule(kId1, QStringLiteral("A"), Rule::MatchType::regex, QStringLiteral("a"))};
    expected.rules[0].browserBundleID = QStringLiteral("firefox");
    expected.removeTracking = true;
    EXPECT_EQ(*reading.document, expected);
}
