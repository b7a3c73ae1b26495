/*
 * Reads and checks the pieces of a JSON data file, from the top level down to lists of texts and
 * host names. Most checks return a Failure, so an empty result there means success; texts() is the
 * reverse and returns the list itself. readHosts builds on readTexts, which builds on texts, and
 * each passes the first failure up with its place in the file.
 */
#include "routing/DataFile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace DataFile {

std::optional<Failure> readDocument(const QByteArray &json, QJsonObject &into)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failure{QStringLiteral("offset %1").arg(parseError.offset), parseError.errorString()};
    if (!document.isObject())
        return Failure{QStringLiteral("the top level"), QStringLiteral("expected an object")};
    into = document.object();
    return std::nullopt;
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool canBeParameterName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'&') && !name.contains(u'=') && !name.contains(u'#');
}

std::optional<QStringList> texts(const QJsonValue &value)
{
    // A missing key arrives here as an undefined value, which is no array, so a list that is
    // absent fails like an empty one.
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

std::optional<Failure> unknownKey(const QJsonObject &object, const QStringList &known, const QString &where)
{
    // The keys come sorted, so of several unknown ones the first in that order is named, not the
    // first in the file.
    for (const QString &key : object.keys()) {
        if (!known.contains(key))
            return Failure{where, QStringLiteral("unknown key \"%1\"").arg(key)};
    }
    return std::nullopt;
}

std::optional<Failure> readTexts(const QJsonObject &object, const QString &key, const QString &where, QStringList &into)
{
    const std::optional<QStringList> read = texts(object.value(key));
    if (!read)
        return Failure{where + u'.' + key, QStringLiteral("expected a list of texts that are not empty")};
    into = *read;
    return std::nullopt;
}

std::optional<Failure> readHosts(const QJsonObject &object, const QString &where, QStringList &into)
{
    if (auto failure = readTexts(object, QStringLiteral("hosts"), where, into))
        return failure;
    // By now `into` holds the list, so after a failure here it may be partly lower-cased and is
    // not to be used. "Example.COM" becomes "example.com".
    for (QString &host : into) {
        if (!isAscii(host))
            return Failure{where + QLatin1String(".hosts"),
                           QStringLiteral("\"%1\" is not ASCII; write international names in their xn-- form").arg(host)};
        host = host.toLower();
    }
    return std::nullopt;
}

} // namespace DataFile
