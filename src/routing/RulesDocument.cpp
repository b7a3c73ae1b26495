/*
 * Turns a rules document, JSON holding the rule list, a fallback browser and a few settings, into
 * a RulesDocument and back. Reading runs one DocumentReader over the parsed object; it collects
 * problems rather than stopping at the first, and the document is handed out only when none of
 * them is an error. Writing first checks texts for ones UTF-8 cannot hold, then builds the JSON
 * through a Writer, which fixes the key order and indents by two. The key constants and order
 * arrays are shared by both directions, so a key has to be known to the reader and the writer
 * alike.
 */
#include "routing/RulesDocument.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The order arrays below copy these strings while the file's globals are being initialised, which
// happens from top to bottom, so the constants have to stay above them.
const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");
const QString kRules = QStringLiteral("rules");
const QString kFallback = QStringLiteral("fallback");
const QString kSettings = QStringLiteral("settings");
const QString kFallbackProfile = QStringLiteral("fallbackProfile");
const QString kFallbackPrivate = QStringLiteral("fallbackPrivate");
const QString kFallbackAsk = QStringLiteral("fallbackAsk");
const QString kUnwrapLinks = QStringLiteral("unwrapLinks");
const QString kRemoveTracking = QStringLiteral("removeTracking");

// The order keys are written in: the document's own, then a rule's, most telling first. Keys a
// rule gains later follow these in the order of their names.
const std::array kTopOrder{kFormat, kVersion, kRules, kFallback, kSettings};
// Besides giving the order, this and the array above are the lists of keys the reader knows: a new
// key left out here is reported as unknown when a document holding it is read. The rule order
// below has no such role.
const std::array kSettingsOrder{kFallbackProfile, kFallbackPrivate, kFallbackAsk, kUnwrapLinks, kRemoveTracking};
const std::array kRuleOrder{QStringLiteral("id"),         QStringLiteral("name"),
                            QStringLiteral("pattern"),    QStringLiteral("matchType"),
                            QStringLiteral("browserBundleID"), QStringLiteral("browserProfile"),
                            QStringLiteral("privateWindow"), QStringLiteral("sourceAppBundleID"),
                            QStringLiteral("isEnabled")};

// The problems' texts, in the user's language; the keys and values they quote stay as written.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RulesDocument)
};

// The names carry their article because they are put into sentences such as "not a string but %1".
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return Texts::tr("null");
    case QJsonValue::Bool: return Texts::tr("a Boolean");
    case QJsonValue::Double: return Texts::tr("a number");
    case QJsonValue::String: return Texts::tr("a string");
    case QJsonValue::Array: return Texts::tr("an array");
    case QJsonValue::Object: return Texts::tr("an object");
    case QJsonValue::Undefined: break;
    }
    return Texts::tr("nothing");
}

// Gathers what is wrong in one pass over the document. A method that meets a bad value notes it
// and leaves its target unset, so the remaining parts are still read and the user sees the
// problems together.
struct DocumentReader {
    QList<DocumentProblem> problems;

    // For problems outside the rules: place 0 and an empty id make DocumentProblem::text() leave
    // out the rule. The final false means an error and not a warning, so a problem added here
    // keeps the document from being handed out.
    void add(const QString &field, const QString &what) { problems.append({0, QString(), field, what, false}); }

    // A missing key is no problem and leaves *out absent, which stays distinct from a present
    // empty text. JSON null counts as a wrong type, not as missing.
    void string(const QJsonObject &object, const QString &key, const QString &field, std::optional<QString> *out)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return;
        if (value.isString())
            *out = value.toString();
        else
            add(field, Texts::tr("not a string but %1").arg(typeName(value)));
    }

    void boolean(const QJsonObject &object, const QString &key, const QString &field, std::optional<bool> *out)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return;
        if (value.isBool())
            *out = value.toBool();
        else
            add(field, Texts::tr("not true or false but %1").arg(typeName(value)));
    }

    // An error rather than something skipped, so a misspelt key is named instead of silently
    // having no effect. Rule objects do not pass through here; Rule::fromJson ignores keys it does
    // not know.
    void unknownKeys(const QJsonObject &object, const QString &prefix, const auto &known)
    {
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                add(prefix + it.key(), Texts::tr("unknown key"));
        }
    }

    void header(const QJsonObject &object)
    {
        // A value that is not a string reads as an empty text and so fails the comparison; the
        // message then names its type instead of quoting it. Both arguments go into the message in
        // one arg() call, so a "%2" inside the quoted value is not itself replaced.
        const QJsonValue format = object.value(kFormat);
        if (format.isUndefined())
            add(kFormat, Texts::tr("missing; a rules document says \"%1\"").arg(RulesDocument::formatName));
        else if (format.toString() != RulesDocument::formatName)
            add(kFormat, Texts::tr("%1, not \"%2\"")
                             .arg(format.isString() ? u'"' + format.toString() + u'"' : typeName(format),
                                  RulesDocument::formatName));
        const QJsonValue version = object.value(kVersion);
        // Gives 0 for anything but a number. JSON has no separate integer type, so 2 and 2.0 both
        // pass as version 2, while 1.5 fails the floor comparison and 0 the lower bound. Any whole
        // number from 1 up to currentVersion is accepted.
        const double number = version.toDouble();
        if (version.isUndefined())
            add(kVersion, Texts::tr("missing"));
        else if (!version.isDouble() || number != std::floor(number) || number < 1)
            add(kVersion, Texts::tr("not a version number"));
        else if (number > RulesDocument::currentVersion)
            add(kVersion, Texts::tr("%1 is newer than this Pathwick reads (%2)")
                              .arg(version.toInteger())
                              .arg(RulesDocument::currentVersion));
    }

    void rules(const QJsonObject &object, RulesDocument &document)
    {
        const QJsonValue value = object.value(kRules);
        if (value.isUndefined()) {
            add(kRules, Texts::tr("missing"));
            return;
        }
        if (!value.isArray()) {
            add(kRules, Texts::tr("not an array but %1").arg(typeName(value)));
            return;
        }
        const QJsonArray array = value.toArray();
        document.rules.reserve(array.size());
        // Every edit finds its rule by id: two rules with one id cannot both be kept.
        QHash<QUuid, int> places;
        places.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue element = array.at(i);
            // Counted from 1, as people count rules, which leaves 0 to mean the document itself.
            const int place = int(i + 1);
            // Taken from the raw element so that a rule that fails to read can still be named by
            // its id. An element that is not an object, or has no string there, gives an empty id.
            const QString id = element.toObject().value(QStringLiteral("id")).toString();
            QList<Rule::Problem> found;
            std::optional<Rule> rule = Rule::fromJson(element, &found);
            for (const Rule::Problem &problem : std::as_const(found))
                problems.append({place, id, problem.field, problem.what, false});
            if (!rule)
                continue;
            // Compared as UUIDs, not as text. Only rules that were read are in the table, and the
            // first keeps its place: when rules 1, 3 and 5 share an id, both 3 and 5 are reported
            // as the same as rule 1's.
            if (const auto earlier = places.constFind(rule->id); earlier != places.cend()) {
                problems.append({place, id, QStringLiteral("id"), Texts::tr("the same as rule %1's").arg(*earlier), false});
                continue;
            }
            places.insert(rule->id, place);
            document.rules.append(std::move(*rule));
        }
    }

    void settings(const QJsonObject &object, RulesDocument &document)
    {
        const QJsonValue value = object.value(kSettings);
        if (value.isUndefined())
            return;
        if (!value.isObject()) {
            add(kSettings, Texts::tr("not an object but %1").arg(typeName(value)));
            return;
        }
        const QJsonObject settings = value.toObject();
        // Problems name the full path, such as "settings.fallbackAsk", so they cannot be mistaken
        // for keys of the top level.
        const QString prefix = kSettings + u'.';
        string(settings, kFallbackProfile, prefix + kFallbackProfile, &document.fallbackProfile);
        boolean(settings, kFallbackPrivate, prefix + kFallbackPrivate, &document.fallbackPrivate);
        boolean(settings, kFallbackAsk, prefix + kFallbackAsk, &document.fallbackAsk);
        boolean(settings, kUnwrapLinks, prefix + kUnwrapLinks, &document.unwrapLinks);
        boolean(settings, kRemoveTracking, prefix + kRemoveTracking, &document.removeTracking);
        unknownKeys(settings, prefix, kSettingsOrder);
    }
};

// JSON text by hand: QJsonDocument writes an object's keys in the order of their names and
// indents by four, and the document is meant to be read and diffed by people.
class Writer {
public:
    // The depth is that of the line the value starts on; an object or array puts its members one
    // level deeper. Objects met here, inside another value, have no order of their own and get
    // their keys by name.
    void value(const QJsonValue &value, int depth)
    {
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined: m_out += u"null"; break;
        case QJsonValue::Bool: m_out += value.toBool() ? u"true" : u"false"; break;
        case QJsonValue::Double: number(value.toDouble()); break;
        case QJsonValue::String: string(value.toString()); break;
        case QJsonValue::Array: array(value.toArray(), depth); break;
        case QJsonValue::Object: object(value.toObject(), std::array<QString, 0>{}, depth); break;
        }
    }

    // `order` first, the rest by name.
    template <typename Keys>
    void object(const QJsonObject &object, const Keys &order, int depth)
    {
        if (object.isEmpty()) {
            m_out += u"{}";
            return;
        }
        m_out += u'{';
        bool first = true;
        // Puts the separator before each member, not after it, so there is no trailing comma,
        // which JSON forbids.
        const auto member = [&](const QString &key, const QJsonValue &member) {
            m_out += first ? u"\n" : u",\n";
            first = false;
            indent(depth + 1);
            string(key);
            m_out += u": ";
            value(member, depth + 1);
        };
        // Keys the object lacks are skipped, so an order may list optional ones.
        for (const QString &key : order) {
            if (const auto it = object.constFind(key); it != object.constEnd())
                member(key, *it);
        }
        // QJsonObject iterates in key order, which sorts the rest. Those already written above are
        // passed over, as a key written twice would make the object ambiguous.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (std::find(std::begin(order), std::end(order), it.key()) == std::end(order))
                member(it.key(), *it);
        }
        m_out += u'\n';
        indent(depth);
        m_out += u'}';
    }

    void array(const QJsonArray &array, int depth)
    {
        if (array.isEmpty()) {
            m_out += u"[]";
            return;
        }
        m_out += u'[';
        for (qsizetype i = 0; i < array.size(); ++i) {
            m_out += i == 0 ? u"\n" : u",\n";
            indent(depth + 1);
            value(array.at(i), depth + 1);
        }
        m_out += u'\n';
        indent(depth);
        m_out += u']';
    }

    void string(const QString &text)
    {
        m_out += u'"';
        // Most texts need no escape: copied whole, they cost one append.
        qsizetype from = 0;
        const qsizetype size = text.size();
        const QChar *chars = text.constData();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = chars[i].unicode();
            if (c >= 0x20 && c != u'"' && c != u'\\')
                continue;
            m_out.append(chars + from, i - from);
            from = i + 1;
            switch (c) {
            case u'"': m_out += u"\\\""; break;
            case u'\\': m_out += u"\\\\"; break;
            case u'\n': m_out += u"\\n"; break;
            case u'\r': m_out += u"\\r"; break;
            case u'\t': m_out += u"\\t"; break;
            case u'\b': m_out += u"\\b"; break;
            case u'\f': m_out += u"\\f"; break;
            default: m_out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            }
        }
        m_out.append(chars + from, size - from);
        m_out += u'"';
    }

    // Open to changes so that writeRulesDocument() can add the top level's own text between calls,
    // into the same buffer. The reference lasts only as long as the Writer.
    QString &text() { return m_out; }

private:
    void indent(int depth)
    {
        static const QString spaces(32, u' ');
        // Cut from one shared run of 32 spaces, so nothing is allocated per line. Beyond depth 16
        // the indent stops growing, which changes only the look of the text, not its meaning.
        m_out.append(spaces.constData(), std::min<qsizetype>(depth * 2, spaces.size()));
    }

    void number(double value)
    {
        // The bound keeps the cast within qint64 and the value exact. Everything else gets 17
        // significant digits, enough for a double to read back as the same value, though 0.1 then
        // shows as 0.10000000000000001.
        if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
            m_out += QString::number(qint64(value));
        else
            m_out += QString::number(value, 'g', 17);
    }

    QString m_out;
};

// toUtf8() would replace an unpaired surrogate without a word, and the rule would read back
// changed; refusing beforehand lets the caller know.
bool writable(const Rule &rule)
{
    for (const QString *text : {&rule.name, &rule.pattern, &rule.browserBundleID, &rule.browserProfile}) {
        if (!text->isValidUtf16())
            return false;
    }
    return !rule.sourceAppBundleID || rule.sourceAppBundleID->isValidUtf16();
}

} // namespace

// Goes from the widest place to the narrowest: "a.json: rule 2 (no id): name: " and then what is
// wrong. Parts that do not apply are left out together with their colon.
QString DocumentProblem::text(const QString &file) const
{
    QString where = file + QStringLiteral(": ");
    // The id comes from the document and may hold a "%1" of its own, so it is filled in after the
    // number.
    if (rule > 0)
        where += (ruleId.isEmpty() ? Texts::tr("rule %1 (no id)").arg(rule)
                                   : Texts::tr("rule %1 (id %2)").arg(rule).arg(ruleId))
               + QStringLiteral(": ");
    if (!field.isEmpty())
        where += field + QStringLiteral(": ");
    if (warning)
        where += Texts::tr("warning") + QStringLiteral(": ");
    return where + what;
}

bool DocumentReading::hasErrors() const
{
    return std::any_of(problems.cbegin(), problems.cend(), [](const DocumentProblem &p) { return !p.warning; });
}

DocumentReading readRulesDocument(const QByteArray &bytes)
{
    DocumentReader reader;
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    // Without an object there is nothing further to check, so these two failures return at once
    // with a single problem.
    if (parseError.error != QJsonParseError::NoError) {
        reader.add(QString(), Texts::tr("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset));
        return {std::nullopt, reader.problems};
    }
    if (!json.isObject()) {
        reader.add(QString(), Texts::tr("not a JSON object"));
        return {std::nullopt, reader.problems};
    }
    const QJsonObject object = json.object();
    RulesDocument document;
    // Each part is read even when the one before had errors, a wrong version included. The order
    // of the calls is the order in which the problems are listed.
    reader.header(object);
    reader.rules(object, document);
    reader.string(object, kFallback, kFallback, &document.fallback);
    reader.settings(object, document);
    reader.unknownKeys(object, QString(), kTopOrder);
    DocumentReading reading{std::nullopt, std::move(reader.problems)};
    // All or nothing: one bad rule among many withholds the whole document, since handing out the
    // rest would quietly lose that rule. Asked of `reading`, because the reader's list has just
    // been moved into it.
    if (!reading.hasErrors())
        reading.document = std::move(document);
    return reading;
}

std::optional<QByteArray> writeRulesDocument(const RulesDocument &document)
{
    // The texts are checked before any output is built, so a failure gives no partial document.
    for (const Rule &rule : document.rules) {
        if (!writable(rule))
            return std::nullopt;
    }
    for (const std::optional<QString> *text : {&document.fallback, &document.fallbackProfile}) {
        if (*text && !(*text)->isValidUtf16())
            return std::nullopt;
    }
    // Holds only the settings that are set: an absent one stays absent when read back, and does
    // not turn into false or an empty text.
    QJsonObject settings;
    if (document.fallbackProfile)
        settings.insert(kFallbackProfile, *document.fallbackProfile);
    const std::array<std::pair<QString, std::optional<bool>>, 4> switches{
        {{kFallbackPrivate, document.fallbackPrivate},
         {kFallbackAsk, document.fallbackAsk},
         {kUnwrapLinks, document.unwrapLinks},
         {kRemoveTracking, document.removeTracking}}};
    for (const auto &[key, value] : switches) {
        if (value)
            settings.insert(key, *value);
    }

    // The top level by hand, each rule as it is made: a list of ten thousand rules is never held
    // a second time as JSON values.
    Writer writer;
    // A rule takes some three hundred characters: one allocation instead of a growing series.
    QString &out = writer.text();
    out.reserve(512 + document.rules.size() * 320);
    // The keys of the top level are spelled out here and below, not taken from the constants, so a
    // renamed key or a changed order has to be changed in both places.
    out += u"{\n  \"format\": ";
    writer.string(RulesDocument::formatName);
    out += QStringLiteral(",\n  \"version\": %1,\n  \"rules\": ").arg(RulesDocument::currentVersion);
    if (document.rules.isEmpty()) {
        out += u"[]";
    } else {
        out += u'[';
        for (qsizetype i = 0; i < document.rules.size(); ++i) {
            out += i == 0 ? u"\n    " : u",\n    ";
            // object() does not indent its opening brace, which already stands after the four
            // spaces written above. Depth 2 matches them: the members get six spaces and the
            // closing brace four.
            writer.object(document.rules.at(i).toJson(), kRuleOrder, 2);
        }
        out += u"\n  ]";
    }
    if (document.fallback) {
        out += u",\n  \"fallback\": ";
        writer.string(*document.fallback);
    }
    // With nothing set the key is left out altogether; the reader takes a missing "settings" and
    // an empty one the same way.
    if (!settings.isEmpty()) {
        out += u",\n  \"settings\": ";
        writer.object(settings, kSettingsOrder, 1);
    }
    out += u"\n}\n";
    return out.toUtf8();
}
