/*
 * Rewrites web links into links of an application's own scheme, by rules of hosts, path patterns
 * and a form with {names} to fill in. fromJson checks the rules up front, so that expand can count
 * on paired braces and known names. For a link, formsOf finds the rules for its host, matchPath
 * captures the named pieces, expand fills in the form, and the result must parse as a link. An
 * application yields one form at most, in the order of the data, and formFor picks the first whose
 * scheme is handled.
 */
#include "routing/AppLinks.h"

#include "routing/DataFile.h"
#include "routing/Link.h"
#include "routing/LinkText.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {
using namespace DataFile;

// One piece of a path pattern, between two "/".
struct Piece {
    // `text` must equal the link's piece, `named` captures what stands between `before` and
    // `after`, and `rest` takes whatever is left. "item-{id:#}.html" has before "item-", name
    // "id", digits set and after ".html". The views point into the pattern, which must outlive the
    // piece.
    enum class Kind { text, named, rest };
    Kind kind = Kind::text;
    QStringView before; // the whole piece for `text`
    QStringView after;
    QStringView name;
    bool digits = false;
    QList<QStringView> choices; // empty: anything
};

// What the form may name besides the path's pieces.
bool isLinkPart(QStringView name)
{
    // These names are reserved: parsePiece refuses them for a piece, and readForm accepts them
    // without one.
    return name == u"host" || name == u"path" || name == u"query" || name == u"link" || name == u"?query";
}

// An ASCII letter followed by ASCII letters or digits. The first test lets an accented letter
// through, but the loop stops it.
bool isName(QStringView name)
{
    if (name.isEmpty() || !name.front().isLetter())
        return false;
    for (QChar c : name) {
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

std::optional<Piece> parsePiece(QStringView text, QString *why)
{
    Piece piece;
    if (text == u"**") {
        piece.kind = Piece::Kind::rest;
        return piece;
    }
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.indexOf(u'}');
    if (open < 0 && close < 0) {
        piece.before = text;
        return piece;
    }
    // Refuses a lone brace, a "}" before its "{", and a second pair, as in "{a}-{b}".
    if (open < 0 || close < open || text.indexOf(u'{', open + 1) >= 0 || text.indexOf(u'}', close + 1) >= 0) {
        *why = QStringLiteral("a piece has one {name} at most");
        return std::nullopt;
    }
    piece.kind = Piece::Kind::named;
    piece.before = text.first(open);
    piece.after = text.sliced(close + 1);
    const QStringView inside = text.sliced(open + 1, close - open - 1);
    const qsizetype colon = inside.indexOf(u':');
    piece.name = colon < 0 ? inside : inside.first(colon);
    if (!isName(piece.name) || isLinkPart(piece.name)) {
        *why = QStringLiteral("\"%1\" cannot name a piece").arg(piece.name);
        return std::nullopt;
    }
    if (colon >= 0) {
        const QStringView rule = inside.sliced(colon + 1);
        // "{id:#}" takes digits only, "{kind:a|b}" one of the listed texts. "{kind:}" is refused,
        // since splitting an empty rule gives one empty choice.
        if (rule == u"#") {
            piece.digits = true;
        } else {
            for (QStringView choice : rule.split(u'|')) {
                if (choice.isEmpty()) {
                    *why = QStringLiteral("an empty choice in {%1}").arg(inside);
                    return std::nullopt;
                }
                piece.choices.append(choice);
            }
        }
    }
    return piece;
}

// The pieces of a path pattern, which begins with "/"; none when it is not one.
std::optional<QList<Piece>> parsePath(const QString &pattern, QString *why)
{
    if (!pattern.startsWith(u'/')) {
        *why = QStringLiteral("does not begin with \"/\"");
        return std::nullopt;
    }
    QList<Piece> pieces;
    // The pattern "/" gives a single empty piece, which is also how formsOf cuts the root path, so
    // the two match.
    const QList<QStringView> texts = QStringView(pattern).sliced(1).split(u'/');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        std::optional<Piece> piece = parsePiece(texts[i], why);
        if (!piece)
            return std::nullopt;
        // matchPath succeeds as soon as it reaches "**", so pieces after it would never be
        // compared.
        if (piece->kind == Piece::Kind::rest && i + 1 != texts.size()) {
            *why = QStringLiteral("\"**\" stands only at the end");
            return std::nullopt;
        }
        // Captures are kept by name, so a second piece of the same name would overwrite the first.
        // Text pieces have an empty name and cannot clash, because isName refuses an empty one.
        if (piece->kind == Piece::Kind::named
            && std::any_of(pieces.begin(), pieces.end(), [&](const Piece &other) { return other.name == piece->name; })) {
            *why = QStringLiteral("{%1} twice").arg(piece->name);
            return std::nullopt;
        }
        pieces.append(*piece);
    }
    return pieces;
}

// Only ASCII digits count. An empty text would pass, but matchPath never hands one over.
bool isDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

using Captures = QHash<QString, QString>;

// Compares the link's path, cut at "/", with the pattern's pieces.
bool matchPath(const QList<Piece> &pieces, const QList<QStringView> &path, Captures &captures)
{
    // A false result may leave captures from the pieces that did match, so each attempt needs an
    // empty hash.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        if (piece.kind == Piece::Kind::rest)
            return true;
        if (i >= path.size())
            return false;
        const QStringView text = path[i];
        if (piece.kind == Piece::Kind::text) {
            if (text != piece.before)
                return false;
            continue;
        }
        // A capture takes at least one character. The length test also keeps `before` and `after`
        // from overlapping: "ab{x}bc" must not match "abc", although that begins with "ab" and
        // ends with "bc".
        if (text.size() <= piece.before.size() + piece.after.size() || !text.startsWith(piece.before)
            || !text.endsWith(piece.after))
            return false;
        const QStringView taken = text.sliced(piece.before.size(), text.size() - piece.before.size() - piece.after.size());
        if (piece.digits && !isDigits(taken))
            return false;
        if (!piece.choices.isEmpty() && !piece.choices.contains(taken))
            return false;
        captures.insert(piece.name.toString(), taken.toString());
    }
    // Without "**" the link may have no pieces left over: "/a" does not match "/a/b".
    return pieces.size() == path.size();
}

// The names a form uses, each as written between its braces; none when its braces do not pair.
std::optional<QList<QStringView>> formNames(QStringView form)
{
    // A form without braces gives an empty list, which is no failure. "{a{b}" fails, as its first
    // pair encloses another "{".
    QList<QStringView> names;
    qsizetype at = 0;
    while (at < form.size()) {
        const qsizetype open = form.indexOf(u'{', at);
        const qsizetype close = form.indexOf(u'}', at);
        if (open < 0 && close < 0)
            break;
        if (open < 0 || close < open || form.sliced(open + 1, close - open - 1).contains(u'{'))
            return std::nullopt;
        names.append(form.sliced(open + 1, close - open - 1));
        at = close + 1;
    }
    return names;
}

struct LinkParts {
    // A reference, so the link's text must outlive this struct. The host is a string of its own
    // because formsOf normalises it.
    const QString &text;
    QString host;
    QStringView path;
    QStringView query;
};

// Copies the form and puts values in place of the names: "app:{id}?x=1" with id 7 gives
// "app:7?x=1". It looks for no missing "}", so the form must have passed formNames.
QString expand(QStringView form, const LinkParts &link, const Captures &captures)
{
    QString out;
    qsizetype at = 0;
    while (at < form.size()) {
        const qsizetype open = form.indexOf(u'{', at);
        if (open < 0)
            break;
        const qsizetype close = form.indexOf(u'}', open);
        out += form.sliced(at, open - at);
        const QStringView name = form.sliced(open + 1, close - open - 1);
        if (name == u"host")
            out += link.host;
        else if (name == u"path")
            out += link.path;
        else if (name == u"query")
            out += link.query;
        else if (name == u"?query")
            out += link.query.isEmpty() ? QString() : u'?' + link.query.toString();
        else if (name == u"link")
            out += link.text;
        else if (name.startsWith(u'&')) {
            // "{&t}" writes "&t=5" when the query's first value for t is 5, and nothing at all
            // when there is none. The "&" is part of the name and is copied with it.
            if (const std::optional<QStringView> value = LinkText::firstValue(link.query, name.sliced(1).toString()))
                out += name + u'=' + *value;
        } else
            out += captures.value(name.toString());
        at = close + 1;
    }
    return out + form.sliced(at);
}

std::optional<Failure> readForm(const QJsonValue &value, const QString &where, const QString &scheme, AppLinkForm &form)
{
    if (!value.isObject())
        return Failure{where, QStringLiteral("expected an object")};
    const QJsonObject object = value.toObject();
    if (auto failure = unknownKey(object, {QStringLiteral("hosts"), QStringLiteral("paths"), QStringLiteral("form")}, where))
        return failure;
    if (auto failure = readHosts(object, where, form.hosts))
        return failure;
    if (auto failure = readTexts(object, QStringLiteral("paths"), where, form.paths))
        return failure;
    // A missing form or one that is no text reads as empty and fails the scheme test below.
    form.form = object.value(QLatin1String("form")).toString();
    if (!form.form.startsWith(scheme + u':', Qt::CaseInsensitive))
        return Failure{where + QLatin1String(".form"), QStringLiteral("expected a text that begins with \"%1:\"").arg(scheme)};
    const std::optional<QList<QStringView>> names = formNames(form.form);
    if (!names)
        return Failure{where + QLatin1String(".form"), QStringLiteral("its braces do not pair")};
    for (const QString &path : std::as_const(form.paths)) {
        QString why;
        const std::optional<QList<Piece>> pieces = parsePath(path, &why);
        if (!pieces)
            return Failure{where + QLatin1String(".paths"), QStringLiteral("\"%1\": %2").arg(path, why)};
        // Every name the form uses must be given by every path it may have matched.
        for (QStringView name : *names) {
            // With the paths "/a/{id}" and "/b/{key}", a form that uses {id} is refused because of
            // the second path.
            const bool given = isLinkPart(name) || (name.startsWith(u'&') && canBeParameterName(name.sliced(1).toString()))
                || std::any_of(pieces->begin(), pieces->end(), [&](const Piece &piece) { return piece.name == name; });
            if (!given)
                return Failure{where + QLatin1String(".form"),
                               QStringLiteral("{%1} is not a piece of the path \"%2\"").arg(name, path)};
        }
    }
    return std::nullopt;
}

std::optional<Failure> readTarget(const QJsonValue &value, const QString &where, AppLinkTarget &target)
{
    if (!value.isObject())
        return Failure{where, QStringLiteral("expected an object")};
    const QJsonObject object = value.toObject();
    if (auto failure = unknownKey(object, {QStringLiteral("name"), QStringLiteral("scheme"), QStringLiteral("links")}, where))
        return failure;
    target.name = object.value(QLatin1String("name")).toString();
    if (target.name.isEmpty())
        return Failure{where + QLatin1String(".name"), QStringLiteral("expected a text that is not empty")};
    // Lower case from here on, which lets schemes() find duplicates by plain comparison. A missing
    // scheme becomes empty and fails the pattern below.
    target.scheme = object.value(QLatin1String("scheme")).toString().toLower();
    // A scheme as RFC 3986 has it; "http" and "https" are the browsers'.
    static const QRegularExpression schemeForm(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    if (!schemeForm.match(target.scheme).hasMatch() || target.scheme == QLatin1String("http")
        || target.scheme == QLatin1String("https"))
        return Failure{where + QLatin1String(".scheme"), QStringLiteral("expected a URL scheme other than http and https")};
    const QJsonValue links = object.value(QLatin1String("links"));
    if (!links.isArray() || links.toArray().isEmpty())
        return Failure{where + QLatin1String(".links"), QStringLiteral("expected a list that is not empty")};
    // The index goes into the place a failure names, such as "applications[0].links[2].form". The
    // first failure ends the reading.
    for (qsizetype i = 0; i < links.toArray().size(); ++i) {
        AppLinkForm form;
        if (auto failure = readForm(links.toArray().at(i), where + QStringLiteral(".links[%1]").arg(i), target.scheme, form))
            return failure;
        target.links.append(std::move(form));
    }
    return std::nullopt;
}

} // namespace

// Read on the first call and kept for the life of the program; later calls return the same object.
const AppLinkData &AppLinkData::builtIn()
{
    static const AppLinkData data = [] {
        // Registers the resource by hand, which Qt needs when the resource is linked in from a
        // static library.
        Q_INIT_RESOURCE(applinks);
        QFile file(QStringLiteral(":/applinks/app-links.json"));
        file.open(QIODevice::ReadOnly);
        QString error;
        std::optional<AppLinkData> read = fromJson(file.readAll(), &error);
        // The file is part of the build and its tests read it; this only guards a broken build.
        Q_ASSERT_X(read, "AppLinkData::builtIn", qPrintable(error));
        // Where assertions are compiled out, unreadable data leaves an empty set of rules, and no
        // link gets a form.
        return read.value_or(AppLinkData());
    }();
    return data;
}

// All or nothing: one bad entry rejects the whole document. `error` may be null and is left
// untouched on success.
std::optional<AppLinkData> AppLinkData::fromJson(const QByteArray &json, QString *error)
{
    const auto failed = [error](const Failure &failure) {
        if (error)
            *error = failure.text();
        return std::nullopt;
    };
    QJsonObject object;
    if (auto failure = readDocument(json, object))
        return failed(*failure);
    if (auto failure = unknownKey(object, {QStringLiteral("applications")}, QStringLiteral("the top level")))
        return failed(*failure);
    AppLinkData data;
    const QJsonValue applications = object.value(QLatin1String("applications"));
    // The key may be missing, which gives no applications; a value of another type is an error.
    if (!applications.isUndefined() && !applications.isArray())
        return failed({QStringLiteral("applications"), QStringLiteral("expected a list")});
    for (qsizetype i = 0; i < applications.toArray().size(); ++i) {
        AppLinkTarget target;
        if (auto failure = readTarget(applications.toArray().at(i), QStringLiteral("applications[%1]").arg(i), target))
            return failed(*failure);
        data.applications.append(std::move(target));
    }
    return data;
}

// The other data's applications go to the end and are not merged with equal names or schemes. As
// formFor takes the first fit, those already here win.
void AppLinkData::append(const AppLinkData &other)
{
    applications.append(other.applications);
}

AppLinks::AppLinks(AppLinkData data) : m_data(std::move(data)) {}

QList<AppLinks::Form> AppLinks::formsOf(const QString &linkText) const
{
    QList<Form> forms;
    const QUrl url(linkText);
    if ((url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return forms;
    // The encoded form turns an international host name into ASCII, so host patterns are compared
    // with that. The final dot of a fully qualified name is dropped: "example.com." counts as
    // "example.com".
    QString host = url.host(QUrl::FullyEncoded);
    if (host.endsWith(u'.'))
        host.chop(1);
    const LinkText::QueryRange range = LinkText::QueryRange::of(linkText);
    const LinkParts parts{linkText, host, LinkText::rawPath(linkText),
                          range.exists() ? QStringView(linkText).sliced(range.begin, range.end - range.begin) : QStringView()};
    QStringView path = parts.path;
    // Only the copy used for matching loses its final "/": "/a/b/" matches the pattern "/a/b",
    // while {path} still writes "/a/b/".
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // An empty path is treated as "/", which also makes sure that there is a first character to
    // slice off.
    const QList<QStringView> pieces = (path.isEmpty() ? QStringView(u"/") : path).sliced(1).split(u'/');
    for (const AppLinkTarget &target : m_data.applications) {
        std::optional<QString> found;
        for (const AppLinkForm &form : target.links) {
            if (!std::any_of(form.hosts.begin(), form.hosts.end(),
                             [&](const QString &pattern) { return LinkText::globMatches(pattern, host); }))
                continue;
            for (const QString &pattern : form.paths) {
                QString why;
                // Patterns are kept as text and parsed again for each link; one that does not
                // parse is skipped.
                const std::optional<QList<Piece>> patternPieces = parsePath(pattern, &why);
                Captures captures;
                if (!patternPieces || !matchPath(*patternPieces, pieces, captures))
                    continue;
                const QString text = expand(form.form, parts, captures);
                // What the application gets must still be a link.
                if (Link::parse(text)) {
                    // The first usable result settles this application. A result that is no link
                    // does not, and the next path or form gets its turn.
                    found = text;
                    break;
                }
            }
            if (found)
                break;
        }
        if (found)
            forms.append({target.name, target.scheme, *found});
    }
    return forms;
}

// `schemes` is asked once, and only when the link has a form at all, so other links never pay for
// the call.
std::optional<AppLinks::Form> AppLinks::formFor(const QString &linkText, const std::function<QStringList()> &schemes) const
{
    const QList<Form> forms = formsOf(linkText);
    if (forms.isEmpty())
        return std::nullopt;
    const QStringList handled = schemes();
    for (const Form &form : forms) {
        if (handled.contains(form.scheme, Qt::CaseInsensitive))
            return form;
    }
    return std::nullopt;
}

// Each scheme comes once, in the order of its first application, even when several applications
// share it.
QStringList AppLinks::schemes() const
{
    QStringList schemes;
    for (const AppLinkTarget &target : m_data.applications) {
        if (!schemes.contains(target.scheme))
            schemes.append(target.scheme);
    }
    return schemes;
}
