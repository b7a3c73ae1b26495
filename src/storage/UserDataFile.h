#pragma once

#include "platform/BoundedFile.h"
#include "storage/StorageLog.h"

#include <QStandardPaths>
#include <QString>

#include <optional>

// The user's own extensions of a list the program has built in (redirect wrappers, applications'
// forms of links), each a JSON file beside the settings file.
namespace UserDataFile {

// Far beyond any list a person keeps, and small enough to read at every start.
inline constexpr qint64 kMaxBytes = 1 << 20;

// $XDG_CONFIG_HOME/zorvet/<name> on Linux.
inline QString path(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/zorvet/")
           + name;
}

// `Data::builtIn()` extended by the file at `path` when there is one. A file that cannot be read or
// is not of the right shape gives one warning ending in `stillApplies`, and the built-in list alone
// applies.
template <typename Data>
Data loadExtending(const QString &path, const QString &stillApplies)
{
    Data data = Data::builtIn();
    const BoundedFile::Read file = BoundedFile::read(path, kMaxBytes);
    if (file.missing)
        return data;
    QString error;
    std::optional<Data> extension;
    if (!file.ok())
        error = file.refusal;
    else if (extension = Data::fromJson(file.bytes, &error); !extension)
        error = QStringLiteral("%1 was not read: %2").arg(path, error);
    if (!extension) {
        qCWarning(lcStorage).noquote() << QStringLiteral("%1; %2").arg(error, stillApplies);
        return data;
    }
    data.append(*extension);
    return data;
}

} // namespace UserDataFile
