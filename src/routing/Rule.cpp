/*
 * Converts routing rules to and from their stored JSON and cuts pattern text into single patterns.
 * decodeRules first tries a quick reader that knows only the plain form of a list; when that gives
 * no answer, the general JSON path reads the whole text again and words the errors. Both paths
 * must give the same rules for the same text, so a change to a key or a type has to be made in
 * both. Decoding and encoding handle a list whole: one bad rule yields no list.
 */
#include "routing/Rule.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "routing/IcuText.h"

#include <unicode/regex.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace {

// These keys are the stored format, shared by the writer, the general reader and the quick
// reader's table; changing one makes lists already stored unreadable. The browser, profile and
// private-window keys are used inside "askAmong" targets as well.
const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kPattern = QStringLiteral("pattern");
const QString kMatchType = QStringLiteral("matchType");
const QString kBrowser = QStringLiteral("browserBundleID");
const QString kEnabled = QStringLiteral("isEnabled");
const QString kSource = QStringLiteral("sourceAppBundleID");
const QString kProfile = QStringLiteral("browserProfile");
const QString kPrivate = QStringLiteral("privateWindow");
const QString kAskAmong = QStringLiteral("askAmong");
const QString kPreferRunning = QStringLiteral("preferRunning");

// What is wrong with a rule, in the user's language, as the rules document's other problems.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RulesDocument)
};

// Returns false whatever happens, so a caller can report and leave in one statement. `error` may
// be null when nobody wants the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

bool readString(const QJsonObject &object, const QString &key, QString *out, QString *error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return fail(error, Texts::tr("missing key \"%1\"").arg(key));
    if (!value.isString())
        return fail(error, Texts::tr("\"%1\" is not a string").arg(key));
    *out = value.toString();
    return true;
}

// `wrongType`, translated only when it is needed, names the key as %1.
bool isOptional(const QJsonValue &value, QJsonValue::Type type, const QString &key, const char *wrongType,
                QString *error)
{
    if (value.type() == type || value.isUndefined() || value.isNull())
        return true;
    return fail(error, Texts::tr(wrongType).arg(key));
}

// Collects what is wrong with one rule object instead of stopping at the first problem.
struct RuleReader {
    // Both members are references, so the object and the problem list must outlive the reader.
    const QJsonObject &object;
    QList<Rule::Problem> &problems;

    void add(const QString &field, const QString &what) { problems.append({field, what}); }

    // A required string.
    void string(const QString &key, QString *out)
    {
        // On a problem *out is left as it was; fromJson relies on this to tell an id or match type
        // that was not read from one that was.
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            add(key, Texts::tr("missing"));
        else if (!value.isString())
            add(key, Texts::tr("not a string"));
        else
            *out = value.toString();
    }

    // Absent or null leaves the field unset; any other type than `type` is the problem
    // `wrongType`, translated only then.
    QJsonValue optional(const QString &key, QJsonValue::Type type, const char *wrongType)
    {
        const QJsonValue value = object.value(key);
        if (value.type() == type || value.isUndefined() || value.isNull())
            return value;
        add(key, Texts::tr(wrongType));
        // An undefined value stands for the wrong one, so the caller's toString() or toBool()
        // gives the default while the recorded problem makes the rule fail.
        return QJsonValue();
    }
};

// The canonical 8-4-4-4-12 form only: QUuid alone would also take braces and would read a
// malformed text as the nil UUID.
bool isCanonicalUuid(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

// The canonical 8-4-4-4-12 form and nothing else, checked by hand: a regular expression for each
// of a long list's rules costs more than reading the rest of the rule.
bool isPlainUuid(QStringView text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The dashes follow groups of 8, 4, 4 and 4 digits, hence 8, 13, 18 and 23, and the last
        // 12 digits bring the length to 36.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The test for ASCII must come first, since std::isxdigit is undefined for values that do
        // not fit an unsigned char.
        if (dash ? c != u'-' : !(c < 0x80 && std::isxdigit(int(c))))
            return false;
    }
    return true;
}

// A reader for rule lists as this program writes them, many times faster than the general JSON
// parser on a long list. It takes only what it can read exactly as decodeRules' general path
// does (the known keys, each once, of the types a rule has; strings that are valid UTF-8 without
// control characters or escaped surrogates) and answers nothing for anything else, which the
// general path then reads with its own messages.
class QuickRuleReader {
public:
    // Keeps pointers into the caller's bytes and copies nothing, so those bytes must stay alive
    // while read() runs.
    explicit QuickRuleReader(QByteArrayView json) : m_at(json.begin()), m_end(json.end()) {}

    std::optional<QList<Rule>> read()
    {
        QList<Rule> rules;
        skipBlanks();
        if (!take('['))
            return std::nullopt;
        skipBlanks();
        if (!take(']')) {
            // After a comma another rule must follow: in "[{...},]" readRule meets "]" and fails,
            // which leaves a trailing comma to the general path.
            do {
                skipBlanks();
                std::optional<Rule> rule = readRule();
                if (!rule)
                    return std::nullopt;
                rules.append(std::move(*rule));
                skipBlanks();
            } while (take(','));
            if (!take(']'))
                return std::nullopt;
        }
        skipBlanks();
        // Anything but blanks after the closing bracket means this is not one plain list.
        if (m_at != m_end)
            return std::nullopt;
        return rules;
    }

private:
    // The values double as bit numbers in `seen`, so they must stay small and distinct.
    enum Key { id, name, pattern, matchType, browser, enabled, source, profile, privateWindow, preferRunning, kKeys };

    std::optional<Rule> readRule()
    {
        if (!take('{'))
            return std::nullopt;
        Rule rule;
        QString idText, typeText;
        unsigned seen = 0;
        skipBlanks();
        if (take('}'))
            return std::nullopt; // no keys: the general path names the first one missing
        do {
            skipBlanks();
            const std::optional<Key> key = readKey();
            // A repeated key is turned away here, so this reader need not decide which of the two
            // values counts.
            if (!key || (seen & (1u << *key)))
                return std::nullopt;
            seen |= 1u << *key;
            skipBlanks();
            if (!take(':'))
                return std::nullopt;
            skipBlanks();
            bool ok = false;
            switch (*key) {
            case id: ok = readString(idText); break;
            case name: ok = readString(rule.name); break;
            case pattern: ok = readString(rule.pattern); break;
            case matchType: ok = readString(typeText); break;
            case browser: ok = readString(rule.browserBundleID); break;
            case enabled: ok = readBool(rule.isEnabled); break;
            // Read into a local first, so that null leaves the optional unset while an empty
            // string still sets it.
            case source: {
                QString text;
                if (takeNull()) {
                    ok = true;
                } else if (readString(text)) {
                    rule.sourceAppBundleID = std::move(text);
                    ok = true;
                }
                break;
            }
            // A failed takeNull() does not move the position, so the other reader starts at the
            // same byte.
            case profile: ok = takeNull() || readString(rule.browserProfile); break;
            case privateWindow: ok = takeNull() || readBool(rule.privateWindow); break;
            case preferRunning: ok = takeNull() || readBool(rule.preferRunning); break;
            case kKeys: break;
            }
            if (!ok)
                return std::nullopt;
            skipBlanks();
        } while (take(','));
        if (!take('}'))
            return std::nullopt;
        // The six required keys are bits 0 to 5, which makes the mask 63. A rule with only an id
        // and a name has seen 1 + 2 = 3, and 3 & 63 is not 63, so it is left to the general path
        // to name what is missing.
        constexpr unsigned required =
            (1u << id) | (1u << name) | (1u << pattern) | (1u << matchType) | (1u << browser) | (1u << enabled);
        if ((seen & required) != required || !isPlainUuid(idText))
            return std::nullopt;
        const std::optional<Rule::MatchType> type = Rule::matchTypeFromText(typeText);
        if (!type)
            return std::nullopt;
        rule.matchType = *type;
        rule.id = QUuid::fromString(idText);
        return rule;
    }

    // A key as this program writes it: plain ASCII, no escapes. Any other is left to the general
    // path, which also knows "na\u006De" for "name".
    std::optional<Key> readKey()
    {
        if (!take('"'))
            return std::nullopt;
        const char *start = m_at;
        // Stops at the closing quote, or at a byte a plain key cannot have; in the second case the
        // take() below fails.
        while (m_at != m_end && *m_at != '"' && *m_at != '\\' && uchar(*m_at) >= 0x20 && uchar(*m_at) < 0x80)
            ++m_at;
        if (!take('"'))
            return std::nullopt;
        // The position is now one past the closing quote, hence the 1 taken off: for "id" it is
        // start + 3, which gives a length of 2.
        const QLatin1StringView text(start, m_at - 1 - start);
        static const std::pair<const QString *, Key> keys[] = {
            {&kId, id}, {&kName, name}, {&kPattern, pattern}, {&kMatchType, matchType}, {&kBrowser, browser},
            {&kEnabled, enabled}, {&kSource, source}, {&kProfile, profile}, {&kPrivate, privateWindow},
            {&kPreferRunning, preferRunning}};
        for (const auto &[key, value] : keys) {
            if (*key == text)
                return value;
        }
        return std::nullopt;
    }

    // Copies the text in runs: plain bytes are only stepped over, and each run is converted in one
    // go when an escape or the closing quote ends it. On failure `out` may hold part of the text
    // and the position may have moved, which is harmless as the whole read is then given up.
    bool readString(QString &out)
    {
        if (!take('"'))
            return false;
        out.clear();
        const char *run = m_at;
        bool wide = false; // the run holds bytes past ASCII
        const auto flush = [&] {
            const QByteArrayView bytes(run, m_at - run);
            // fromUtf8 would silently replace bad bytes, so they have to be caught before it. A
            // run ends only at a quote or a backslash, which cannot occur inside a multi-byte
            // UTF-8 character, so no valid character is split between two checks.
            if (wide && !bytes.isValidUtf8())
                return false;
            out += QString::fromUtf8(bytes);
            return true;
        };
        while (m_at != m_end) {
            const unsigned char c = uchar(*m_at);
            if (c == '"') {
                if (!flush())
                    return false;
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80)
                wide = true;
            if (c != '\\') {
                ++m_at;
                continue;
            }
            // An escape needs the backslash and one more byte; the text before it is flushed first
            // to keep the order.
            if (!flush() || m_end - m_at < 2)
                return false;
            const char escaped = m_at[1];
            m_at += 2;
            switch (escaped) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': {
                if (m_end - m_at < 4)
                    return false;
                bool ok = false;
                const uint code = QByteArrayView(m_at, 4).toUInt(&ok, 16);
                // Surrogates, paired or not, are left to the general path.
                if (!ok || !std::all_of(m_at, m_at + 4, [](char h) { return std::isxdigit(uchar(h)); })
                    || QChar::isSurrogate(code))
                    return false;
                out += QChar(char16_t(code));
                m_at += 4;
                break;
            }
            default: return false;
            }
            // The next run starts after the escape, with no bytes past ASCII seen yet.
            run = m_at;
            wide = false;
        }
        return false;
    }

    bool readBool(bool &out)
    {
        if (takeWord("true")) {
            out = true;
            return true;
        }
        if (takeWord("false")) {
            out = false;
            return true;
        }
        return false;
    }
    bool takeNull() { return takeWord("null"); }
    // Moves on only when the whole word is there. What follows is not looked at: in "nullx" the
    // "x" fails the caller's test for a comma or a brace.
    bool takeWord(std::string_view word)
    {
        if (size_t(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }
    bool take(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    void skipBlanks()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    const char *m_at;
    const char *m_end;
};

// Counts the Unicode line breaks too (next line, line separator, paragraph separator), as pasted
// text may hold them.
bool isNewline(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x0085 || c == 0x2028
        || c == 0x2029;
}

void appendTrimmedPiece(QStringView piece, QStringList &out)
{
    // QChar::isSpace is the Unicode white-space and newline set: Zs, Zl, Zp, tab and the
    // line-break controls.
    const QStringView trimmed = piece.trimmed();
    if (!trimmed.isEmpty())
        out.append(trimmed.toString());
}

// Cuts one line at every comma.
QStringList cutAtCommas(QStringView line)
{
    QStringList out;
    for (QStringView piece : line.tokenize(u','))
        appendTrimmedPiece(piece, out);
    return out;
}

// Where a regular expression's commas separate patterns: outside character classes, groups and
// {…} repetitions, outside \Q…\E quoting, and not escaped. Unbalanced closers are taken as
// literals, as ICU reads a stray `)` as an error anyway and a stray `]` or `}` as itself.
QList<QStringView> cutRegexLine(QStringView line)
{
    // The pieces are views into `line` and hold nothing of their own. For "a{1,3},b(c,d)" the
    // first comma is in braces and the third in a group, so only the second cuts, giving "a{1,3}"
    // and "b(c,d)".
    QList<QStringView> pieces;
    int classDepth = 0, groupDepth = 0;
    bool inBraces = false, quoting = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        // Inside a quote only \E means anything, so this comes before all the other tests;
        // brackets and commas there are plain text.
        if (quoting) {
            if (c == u'\\' && i + 1 < line.size() && line[i + 1] == u'E') {
                quoting = false;
                ++i;
            }
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < line.size() && line[i + 1] == u'Q')
                quoting = true;
            // Skips the escaped character, so that "\," does not cut and "\(" does not open a
            // group. This comes before the class test because "\]" must not close a class either.
            // A backslash at the very end just ends the loop.
            ++i;
            continue;
        }
        if (classDepth > 0) {
            // Classes nest in ICU, as in "[a[b,c]d]", so they need a depth and not a flag.
            if (c == u'[')
                ++classDepth;
            else if (c == u']')
                --classDepth;
            continue;
        }
        if (inBraces) {
            inBraces = c != u'}';
            continue;
        }
        switch (c) {
        case u'[': ++classDepth; break;
        case u'(': ++groupDepth; break;
        // Held at 0, since a stray ")" would otherwise make the depth negative and no later comma
        // would cut.
        case u')': groupDepth = std::max(groupDepth - 1, 0); break;
        case u'{': inBraces = true; break;
        case u',':
            if (groupDepth == 0) {
                pieces.append(line.sliced(start, i - start));
                start = i + 1;
            }
            break;
        default: break;
        }
    }
    // Whatever follows the last cut is a piece as well, perhaps an empty one; trimming drops that
    // later.
    pieces.append(line.sliced(start));
    return pieces;
}

// Cuts at line breaks; `cutLine` cuts each line.
template <typename CutLine>
QStringList splitLines(const QString &text, CutLine cutLine)
{
    QStringList out;
    const QStringView all(text);
    qsizetype start = 0;
    // Runs one step past the last character so that the end of the text closes the last line:
    // "a\nb" is cut at 1 into "a" and at 3 into "b".
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i == all.size() || isNewline(all[i].unicode())) {
            cutLine(all.sliced(start, i - start), out);
            start = i + 1;
        }
    }
    return out;
}

} // namespace

// Leaves out the fields that are at their defaults; fromJson reads an absent profile as empty and
// an absent private-window flag as false, so nothing is lost.
QJsonObject RuleTarget::toJson() const
{
    QJsonObject object{{kBrowser, browserBundleID}};
    if (!browserProfile.isEmpty())
        object.insert(kProfile, browserProfile);
    if (privateWindow)
        object.insert(kPrivate, true);
    return object;
}

std::optional<RuleTarget> RuleTarget::fromJson(const QJsonValue &value, QString *error)
{
    if (!value.isObject()) {
        fail(error, Texts::tr("a target is not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    RuleTarget target;
    if (!readString(object, kBrowser, &target.browserBundleID, error))
        return std::nullopt;
    // A target has to name a browser, so an empty one is an error here, while an empty profile is
    // simply no profile.
    if (target.browserBundleID.isEmpty()) {
        fail(error, Texts::tr("\"%1\" is empty").arg(kBrowser));
        return std::nullopt;
    }
    const QJsonValue profile = object.value(kProfile);
    const QJsonValue privateWindow = object.value(kPrivate);
    if (!isOptional(profile, QJsonValue::String, kProfile, QT_TRANSLATE_NOOP("RulesDocument", "\"%1\" is not a string"),
                    error)
        || !isOptional(privateWindow, QJsonValue::Bool, kPrivate,
                       QT_TRANSLATE_NOOP("RulesDocument", "\"%1\" is not a Boolean"), error))
        return std::nullopt;
    // Null and undefined values got through the checks above, and toString() and toBool() turn
    // them into an empty text and false.
    target.browserProfile = profile.toString();
    target.privateWindow = privateWindow.toBool();
    return target;
}

// Puts the targets in the rule's own browser first, keeps the given order within both groups and
// drops repeats. With browser A and the list B, A with a profile, B, C, the result is A with the
// profile, B, C. Without a list, or with an empty one, there is nothing to ask about and the
// result is empty.
QList<RuleTarget> Rule::askTargets() const
{
    if (!askAmong || askAmong->isEmpty())
        return {};
    QList<RuleTarget> own, others;
    for (const RuleTarget &target : *askAmong) {
        QList<RuleTarget> &into = target.browserBundleID == browserBundleID ? own : others;
        if (!own.contains(target) && !others.contains(target))
            into.append(target);
    }
    // The rule's own browser is offered even when the list does not name it, so the first entry
    // belongs to it in any case.
    if (own.isEmpty())
        own.append(target());
    return own + others;
}

// These words are what is stored in the rule list, so they are not translated and must not change.
QString Rule::text(MatchType type)
{
    switch (type) {
    case MatchType::contains: return QStringLiteral("Contains");
    case MatchType::domain: return QStringLiteral("Domain");
    case MatchType::prefix: return QStringLiteral("Starts With");
    case MatchType::regex: return QStringLiteral("Regex");
    }
    Q_UNREACHABLE();
    return {};
}

// Tries the words of text() in turn, so the two cannot drift apart, but a new type is only found
// once it is in allMatchTypes. The comparison is exact: "regex" is not "Regex".
std::optional<Rule::MatchType> Rule::matchTypeFromText(const QString &text)
{
    for (MatchType type : allMatchTypes) {
        if (Rule::text(type) == text)
            return type;
    }
    return std::nullopt;
}

QJsonObject Rule::toJson() const
{
    QJsonObject object{
        {kId, id.toString(QUuid::WithoutBraces).toUpper()},
        {kName, name},
        {kPattern, pattern},
        {kMatchType, text(matchType)},
        {kBrowser, browserBundleID},
        {kEnabled, isEnabled},
    };
    // Written whenever it is set, even when empty, because unset and empty are different values
    // when read back.
    if (sourceAppBundleID)
        object.insert(kSource, *sourceAppBundleID);
    // Written only when set, so that a list that uses neither is stored as it always was.
    if (!browserProfile.isEmpty())
        object.insert(kProfile, browserProfile);
    if (privateWindow)
        object.insert(kPrivate, true);
    // An empty list is written as well, so that it does not come back as unset. The quick reader
    // does not know this key, so one rule that has it sends the whole list down the general path.
    if (askAmong) {
        QJsonArray targets;
        for (const RuleTarget &target : *askAmong)
            targets.append(target.toJson());
        object.insert(kAskAmong, targets);
    }
    if (preferRunning)
        object.insert(kPreferRunning, true);
    return object;
}

// Reports only the first problem, with its key in front, such as: "name" missing. A value that is
// no object has no key to show.
std::optional<Rule> Rule::fromJson(const QJsonValue &value, QString *error)
{
    QList<Problem> problems;
    std::optional<Rule> rule = fromJson(value, &problems);
    if (!rule && !problems.isEmpty()) {
        const Problem &first = problems.constFirst();
        fail(error, first.field.isEmpty() ? first.what : QStringLiteral("\"%1\" %2").arg(first.field, first.what));
    }
    return rule;
}

// Goes through all the fields before giving up, so that one call can report everything wrong with
// the rule. *problems is replaced, not added to, and ends up empty on success.
std::optional<Rule> Rule::fromJson(const QJsonValue &value, QList<Problem> *problems)
{
    QList<Problem> found;
    if (!value.isObject()) {
        found.append({QString(), QStringLiteral("not a JSON object")});
        if (problems)
            *problems = found;
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    RuleReader read{object, found};
    Rule rule;
    QString idText, typeText;
    read.string(kId, &idText);
    // An id that was missing or of the wrong type left idText null and is already in the list, so
    // it does not get a second problem here.
    if (!idText.isNull()) {
        if (isCanonicalUuid(idText))
            rule.id = QUuid::fromString(idText);
        else
            read.add(kId, Texts::tr("not a UUID: %1").arg(idText));
    }
    read.string(kName, &rule.name);
    read.string(kPattern, &rule.pattern);
    read.string(kMatchType, &typeText);
    if (!typeText.isNull()) {
        if (const std::optional<MatchType> type = matchTypeFromText(typeText))
            rule.matchType = *type;
        else
            read.add(kMatchType, Texts::tr("unknown match type \"%1\" (one of Contains, Domain, Starts With, Regex)")
                                     .arg(typeText));
    }
    read.string(kBrowser, &rule.browserBundleID);
    const QJsonValue enabled = object.value(kEnabled);
    if (enabled.isUndefined())
        read.add(kEnabled, Texts::tr("missing"));
    else if (!enabled.isBool())
        read.add(kEnabled, Texts::tr("not true or false"));
    else
        rule.isEnabled = enabled.toBool();
    // Only marked for translation here; RuleReader::optional translates them when a problem is
    // really added.
    const char *const notString = QT_TRANSLATE_NOOP("RulesDocument", "not a string");
    const char *const notBoolean = QT_TRANSLATE_NOOP("RulesDocument", "not true or false");
    const QJsonValue source = read.optional(kSource, QJsonValue::String, notString);
    const QJsonValue profile = read.optional(kProfile, QJsonValue::String, notString);
    const QJsonValue privateWindow = read.optional(kPrivate, QJsonValue::Bool, notBoolean);
    const QJsonValue askAmong =
        read.optional(kAskAmong, QJsonValue::Array, QT_TRANSLATE_NOOP("RulesDocument", "not an array"));
    const QJsonValue preferRunning = read.optional(kPreferRunning, QJsonValue::Bool, notBoolean);
    // Null counts as absent and leaves askAmong unset, while an empty array sets it to an empty
    // list.
    if (askAmong.isArray()) {
        QList<RuleTarget> targets;
        const QJsonArray array = askAmong.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QString targetError;
            std::optional<RuleTarget> target = RuleTarget::fromJson(array.at(i), &targetError);
            // A bad target does not end the loop, so each one is reported, with its place counted
            // from 0.
            if (!target)
                read.add(kAskAmong, Texts::tr("target %1: %2").arg(i).arg(targetError));
            else
                targets.append(std::move(*target));
        }
        rule.askAmong = std::move(targets);
    }
    if (problems)
        *problems = found;
    if (!found.isEmpty())
        return std::nullopt;
    if (source.isString())
        rule.sourceAppBundleID = source.toString();
    rule.browserProfile = profile.toString();
    rule.privateWindow = privateWindow.toBool();
    rule.preferRunning = preferRunning.toBool();
    return rule;
}

// Refuses the whole list when a text has an unpaired surrogate: UTF-8 cannot carry one, so the
// rule read back would differ from the rule written.
std::optional<QByteArray> encodeRules(const QList<Rule> &rules)
{
    QJsonArray array;
    for (const Rule &rule : rules) {
        for (const QString *text : {&rule.name, &rule.pattern, &rule.browserBundleID, &rule.browserProfile}) {
            if (!text->isValidUtf16())
                return std::nullopt;
        }
        if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isValidUtf16())
            return std::nullopt;
        for (const RuleTarget &target : rule.askAmong.value_or(QList<RuleTarget>())) {
            if (!target.browserBundleID.isValidUtf16() || !target.browserProfile.isValidUtf16())
                return std::nullopt;
        }
        array.append(rule.toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<Rule>> decodeRules(const QByteArray &json, QString *error)
{
    // No answer here is not an error, only text the quick reader does not take, so `error` is not
    // touched.
    if (std::optional<QList<Rule>> rules = QuickRuleReader(json).read())
        return rules;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(error, QStringLiteral("not JSON: %1 at offset %2")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
        return std::nullopt;
    }
    if (!document.isArray()) {
        fail(error, QStringLiteral("the rule list is not a JSON array"));
        return std::nullopt;
    }
    const QJsonArray array = document.array();
    QList<Rule> rules;
    rules.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString elementError;
        // One bad rule fails the list, and the message gives its place counted from 0; returning
        // the others would quietly lose a rule.
        std::optional<Rule> rule = Rule::fromJson(array.at(i), &elementError);
        if (!rule) {
            fail(error, QStringLiteral("rule %1: %2").arg(i).arg(elementError));
            return std::nullopt;
        }
        rules.append(std::move(*rule));
    }
    return rules;
}

QStringList splitPatterns(const QString &text)
{
    // A CR LF pair yields an empty line between its halves, which is dropped like every other
    // empty piece.
    return splitLines(text, [](QStringView line, QStringList &out) { out += cutAtCommas(line); });
}

// Cuts at the commas that separate patterns, then looks again at pieces that still hold one.
// "(a,b)" stays whole: its part "(a" does not compile but the whole does. "(a,b" does not compile
// either way and is cut into "(a" and "b". The patterns returned are therefore not sure to
// compile.
QStringList splitRegexPatterns(const QString &text)
{
    return splitLines(text, [](QStringView line, QStringList &out) {
        for (QStringView piece : cutRegexLine(line)) {
            // Pieces without a comma leave no choice, so they are spared the cost of compiling.
            if (!piece.contains(u',')) {
                appendTrimmedPiece(piece, out);
                continue;
            }
            const QStringList everyComma = cutAtCommas(piece);
            const QString whole = piece.trimmed().toString();
            // If every part compiles by itself, the parts are kept, even where the comma stood
            // inside a group or was escaped.
            const bool wasRefused = !std::all_of(everyComma.begin(), everyComma.end(), regexCompiles);
            if (wasRefused && regexCompiles(whole))
                out.append(whole);
            else
                out += everyComma;
        }
    });
}

// Compiles the pattern and throws the result away. The flag has to be the same as where patterns
// are compiled for matching, or this answer would be about a different expression.
bool regexCompiles(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(IcuText::alias(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    return U_SUCCESS(status) && compiled;
}

// Only regular expressions use commas in their own syntax; for the other types each comma
// separates.
QStringList splitPatterns(const QString &text, Rule::MatchType type)
{
    return type == Rule::MatchType::regex ? splitRegexPatterns(text) : splitPatterns(text);
}
