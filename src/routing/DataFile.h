#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// What the readers of the program's data files (the rewrite list, the applications' link forms)
// share: a file that is wrong in any place is refused whole, with a message naming the place.
namespace DataFile {

// A reading error: where in the file, and what is wrong there.
struct Failure {
    QString where;
    QString what;

    QString text() const { return where + QLatin1String(": ") + what; }
};

// The file's top level, which must be a JSON object.
std::optional<Failure> readDocument(const QByteArray &json, QJsonObject &into);
bool isAscii(const QString &text);
// A parameter name is compared with the query's raw text, where these characters only separate.
bool canBeParameterName(const QString &name);
// A list of texts that are not empty, itself not empty.
std::optional<QStringList> texts(const QJsonValue &value);
std::optional<Failure> unknownKey(const QJsonObject &object, const QStringList &known, const QString &where);
// The list of texts under `key`, as texts() takes it.
std::optional<Failure> readTexts(const QJsonObject &object, const QString &key, const QString &where, QStringList &into);
// The host names under "hosts": ASCII only, lower-cased as a parsed link's host reads.
std::optional<Failure> readHosts(const QJsonObject &object, const QString &where, QStringList &into);

} // namespace DataFile
