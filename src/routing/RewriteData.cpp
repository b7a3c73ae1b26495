/*
 * Reads the rewriter's wrappers and tracking names from JSON and checks each entry on the way.
 * fromJson() passes the bytes to readData(), which has readWrapper() fill one wrapper at a time.
 * These readers return an empty optional when all is well and a Failure otherwise, and the first
 * Failure is handed straight up, where fromJson() turns it into the message. builtIn() takes the
 * same road with the compiled-in resource.
 */
#include "routing/RewriteData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A reading error: where in the file, and what is wrong there.
struct Failure {
    QString where;
    QString what;
};

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// A parameter name is compared with the query's raw text, where these characters only separate.
bool canBeParameterName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'&') && !name.contains(u'=') && !name.contains(u'#');
}

// Unlike the readers below, nullopt means failure here. It covers an absent key too, since an
// undefined value is no array, as well as an empty list and an item that is empty or not a string.
std::optional<QStringList> texts(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().isEmpty())
        return std::nullopt;
    QStringList result;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString() || item.toString().isEmpty())
            return std::nullopt;
        result.append(item.toString());
    }
    return result;
}

// Refuses keys outside `known`, so that a misspelt key is reported instead of being ignored.
// keys() is sorted, so of several unknown keys the alphabetically first is named.
std::optional<Failure> unknownKey(const QJsonObject &object, const QStringList &known, const QString &where)
{
    for (const QString &key : object.keys()) {
        if (!known.contains(key))
            return Failure{where, QStringLiteral("unknown key \"%1\"").arg(key)};
    }
    return std::nullopt;
}

std::optional<Failure> readWrapper(const QJsonValue &value, const QString &where, RedirectWrapper &wrapper)
{
    if (!value.isObject())
        return Failure{where, QStringLiteral("expected an object")};
    const QJsonObject object = value.toObject();
    if (auto failure = unknownKey(object, {QStringLiteral("name"), QStringLiteral("hosts"), QStringLiteral("paths"),
                                           QStringLiteral("parameters")}, where))
        return failure;
    // toString() gives an empty text for an absent key and for a value of another type, so the one
    // check below covers these and "" alike.
    wrapper.name = object.value(QLatin1String("name")).toString();
    if (wrapper.name.isEmpty())
        return Failure{where + QLatin1String(".name"), QStringLiteral("expected a text that is not empty")};

    // Reads one required list of the wrapper. `into` is assigned only once the whole list has
    // proved good.
    const auto list = [&](const char *key, QStringList &into) -> std::optional<Failure> {
        const std::optional<QStringList> read = texts(object.value(QLatin1String(key)));
        if (!read)
            return Failure{where + u'.' + QLatin1String(key), QStringLiteral("expected a list of texts that are not empty")};
        into = *read;
        return std::nullopt;
    };
    if (auto failure = list("hosts", wrapper.hosts))
        return failure;
    if (auto failure = list("paths", wrapper.paths))
        return failure;
    if (auto failure = list("parameters", wrapper.parameters))
        return failure;
    // LinkRewriter looks hosts up by exact, case-sensitive text, against the lower-case host of
    // the parsed link and, for an international one, its xn-- form. A host kept in capitals or in
    // non-ASCII letters would never match.
    for (QString &host : wrapper.hosts) {
        if (!isAscii(host))
            return Failure{where + QLatin1String(".hosts"),
                           QStringLiteral("\"%1\" is not ASCII; write international names in their xn-- form").arg(host)};
        host = host.toLower();
    }
    // The path a pattern is compared with begins with "/", and an empty one is taken as "/". A
    // pattern must therefore begin with "/" or with a "*" that can match it.
    for (const QString &path : wrapper.paths) {
        if (!path.startsWith(u'/') && !path.startsWith(u'*'))
            return Failure{where + QLatin1String(".paths"), QStringLiteral("\"%1\" does not begin with \"/\"").arg(path)};
    }
    for (const QString &parameter : wrapper.parameters) {
        if (!canBeParameterName(parameter))
            return Failure{where + QLatin1String(".parameters"),
                           QStringLiteral("\"%1\" cannot be a parameter name").arg(parameter)};
    }
    return std::nullopt;
}

// Both top-level keys may be absent, so "{}" reads as empty data. `data` is filled along the way
// and may hold the earlier wrappers when a later one fails; the caller has to discard it then.
std::optional<Failure> readData(const QByteArray &json, RewriteData &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failure{QStringLiteral("offset %1").arg(parseError.offset), parseError.errorString()};
    if (!document.isObject())
        return Failure{QStringLiteral("the top level"), QStringLiteral("expected an object")};
    const QJsonObject object = document.object();
    if (auto failure = unknownKey(object, {QStringLiteral("wrappers"), QStringLiteral("trackingParameters")},
                                  QStringLiteral("the top level")))
        return failure;

    if (object.contains(QLatin1String("wrappers"))) {
        const QJsonValue wrappers = object.value(QLatin1String("wrappers"));
        if (!wrappers.isArray())
            return Failure{QStringLiteral("wrappers"), QStringLiteral("expected a list")};
        // The index in the message counts from 0: a bad second entry is reported under
        // "wrappers[1]".
        for (qsizetype i = 0; i < wrappers.toArray().size(); ++i) {
            RedirectWrapper wrapper;
            if (auto failure = readWrapper(wrappers.toArray().at(i), QStringLiteral("wrappers[%1]").arg(i), wrapper))
                return failure;
            data.wrappers.append(std::move(wrapper));
        }
    }
    if (object.contains(QLatin1String("trackingParameters"))) {
        const QJsonValue value = object.value(QLatin1String("trackingParameters"));
        // An empty list is fine here, unlike in a wrapper, but texts() refuses it, so it is
        // settled first.
        const std::optional<QStringList> names = value.isArray() && value.toArray().isEmpty() ? QStringList()
                                                                                              : texts(value);
        if (!names)
            return Failure{QStringLiteral("trackingParameters"), QStringLiteral("expected a list of texts that are not empty")};
        for (const QString &name : *names) {
            // "*" may stand only at the end: in "ab*" it is at 2 of 3 characters and passes, while
            // "a*b" and "a**" have their first one at 1 and fail. A lone "*" would leave an empty
            // prefix, which every parameter name begins with.
            const qsizetype star = name.indexOf(u'*');
            if (!canBeParameterName(name) || (star >= 0 && star != name.size() - 1) || name == QLatin1String("*"))
                return Failure{QStringLiteral("trackingParameters"),
                               QStringLiteral("\"%1\" is neither a name nor a prefix followed by \"*\"").arg(name)};
        }
        data.trackingParameters = *names;
    }
    return std::nullopt;
}

} // namespace

const RewriteData &RewriteData::builtIn()
{
    // Read once, on the first call; later calls return the same object, so the reference stays
    // good until static destruction.
    static const RewriteData data = [] {
        // Registers the resource explicitly, because the linker may drop its automatic
        // registration when it comes from a static library, and the file would then not be found.
        Q_INIT_RESOURCE(rewrite);
        QFile file(QStringLiteral(":/rewrite/rewrite.json"));
        file.open(QIODevice::ReadOnly);
        QString error;
        std::optional<RewriteData> read = fromJson(file.readAll(), &error);
        // The file is part of the build and its tests read it; this only guards a broken build.
        Q_ASSERT_X(read, "RewriteData::builtIn", qPrintable(error));
        // Where assertions are compiled out, a failed read gives empty data, with which nothing is
        // unwrapped or removed.
        return read.value_or(RewriteData());
    }();
    return data;
}

// `error` may be null and is written only on failure, as place and reason: "wrappers[0].name:
// expected a text that is not empty".
std::optional<RewriteData> RewriteData::fromJson(const QByteArray &json, QString *error)
{
    RewriteData data;
    if (const std::optional<Failure> failure = readData(json, data)) {
        if (error)
            *error = failure->where + QLatin1String(": ") + failure->what;
        return std::nullopt;
    }
    return data;
}

// Order matters: LinkRewriter tries the wrappers that fit a link in list order, so those already
// here go before the ones from `other`. Duplicates are kept.
void RewriteData::append(const RewriteData &other)
{
    wrappers.append(other.wrappers);
    trackingParameters.append(other.trackingParameters);
}
