#include "storage/UserAppLinksFile.h"

#include "platform/BoundedFile.h"
#include "storage/StorageLog.h"

#include <QStandardPaths>

namespace {
// Far beyond any list of applications a person keeps, and small enough to read at every start.
constexpr qint64 kMaxBytes = 1 << 20;
} // namespace

QString UserAppLinksFile::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1String("/zorvet/app-links.json");
}

AppLinkData UserAppLinksFile::load(const QString &path)
{
    AppLinkData data = AppLinkData::builtIn();
    const BoundedFile::Read read = BoundedFile::read(path, kMaxBytes);
    if (read.missing)
        return data;
    QString error;
    const std::optional<AppLinkData> extension = read.ok() ? AppLinkData::fromJson(read.bytes, &error) : std::nullopt;
    if (!extension) {
        const QString what = read.ok() ? QStringLiteral("Ignoring %1 (%2)").arg(path, error) : read.refusal;
        qCWarning(lcStorage).noquote()
            << QStringLiteral("%1; only the built-in forms of applications' links apply").arg(what);
        return data;
    }
    data.append(*extension);
    return data;
}
