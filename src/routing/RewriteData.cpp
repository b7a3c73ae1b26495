/*
 * Turns JSON text into the lists the link rewriter works from, checking each entry on the way. The
 * readers pass a Failure up as soon as one is found, and fromJson then gives up the half-filled
 * data and hands on only the message. The built-in list takes the same path as other text, so both
 * are held to the same rules.
 */
#include "routing/RewriteData.h"

#include "routing/DataFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
using namespace DataFile;

// Fills `wrapper` in place and may leave it half filled on failure, so the caller must not use it
// then. `where` is the entry's place, such as "wrappers[0]", and a bad path is then reported at
// "wrappers[0].paths".
std::optional<Failure> readWrapper(const QJsonValue &value, const QString &where, RedirectWrapper &wrapper)
{
    if (!value.isObject())
        return Failure{where, QStringLiteral("expected an object")};
    const QJsonObject object = value.toObject();
    if (auto failure = unknownKey(object, {QStringLiteral("name"), QStringLiteral("hosts"), QStringLiteral("paths"),
                                           QStringLiteral("parameters")}, where))
        return failure;
    wrapper.name = object.value(QLatin1String("name")).toString();
    if (wrapper.name.isEmpty())
        return Failure{where + QLatin1String(".name"), QStringLiteral("expected a text that is not empty")};

    if (auto failure = readHosts(object, where, wrapper.hosts))
        return failure;
    if (auto failure = readTexts(object, QStringLiteral("paths"), where, wrapper.paths))
        return failure;
    if (auto failure = readTexts(object, QStringLiteral("parameters"), where, wrapper.parameters))
        return failure;
    // Paths are compared from their leading "/", so a pattern without one could not match; a
    // leading "*" is let through because it can stand for the slash too.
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

std::optional<Failure> readData(const QByteArray &json, RewriteData &data)
{
    QJsonObject object;
    if (auto failure = readDocument(json, object))
        return failure;
    if (auto failure = unknownKey(object, {QStringLiteral("wrappers"), QStringLiteral("trackingParameters")},
                                  QStringLiteral("the top level")))
        return failure;

    // Both top-level keys may be absent, which leaves that list empty; a key that is present must
    // have the right type.
    if (object.contains(QLatin1String("wrappers"))) {
        const QJsonValue wrappers = object.value(QLatin1String("wrappers"));
        if (!wrappers.isArray())
            return Failure{QStringLiteral("wrappers"), QStringLiteral("expected a list")};
        for (qsizetype i = 0; i < wrappers.toArray().size(); ++i) {
            RedirectWrapper wrapper;
            if (auto failure = readWrapper(wrappers.toArray().at(i), QStringLiteral("wrappers[%1]").arg(i), wrapper))
                return failure;
            data.wrappers.append(std::move(wrapper));
        }
    }
    if (object.contains(QLatin1String("trackingParameters"))) {
        const QJsonValue value = object.value(QLatin1String("trackingParameters"));
        // An empty list is accepted here without asking texts(), so that "no tracking parameters"
        // can be written down.
        const std::optional<QStringList> names = value.isArray() && value.toArray().isEmpty() ? QStringList()
                                                                                              : texts(value);
        if (!names)
            return Failure{QStringLiteral("trackingParameters"), QStringLiteral("expected a list of texts that are not empty")};
        for (const QString &name : *names) {
            // The first "*" must also be the last character: "ab*" has it at 2 of size 3 and
            // passes, while "a*b" and "a**" have it at 1 and are refused. A lone "*" is refused
            // because it would stand for every parameter name.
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
    static const RewriteData data = [] {
        // Resources linked in from a static library are not registered by themselves, so this has
        // to run before the file is opened.
        Q_INIT_RESOURCE(rewrite);
        QFile file(QStringLiteral(":/rewrite/rewrite.json"));
        file.open(QIODevice::ReadOnly);
        QString error;
        std::optional<RewriteData> read = fromJson(file.readAll(), &error);
        // The file is part of the build and its tests read it; this only guards a broken build.
        Q_ASSERT_X(read, "RewriteData::builtIn", qPrintable(error));
        return read.value_or(RewriteData());
    }();
    return data;
}

// *error is written only on failure and keeps its old text on success, so test the result and not
// the message.
std::optional<RewriteData> RewriteData::fromJson(const QByteArray &json, QString *error)
{
    RewriteData data;
    if (const std::optional<Failure> failure = readData(json, data)) {
        if (error)
            *error = failure->text();
        return std::nullopt;
    }
    return data;
}

// Entries of `other` go after the ones already here, and duplicates are kept.
void RewriteData::append(const RewriteData &other)
{
    wrappers.append(other.wrappers);
    trackingParameters.append(other.trackingParameters);
}
