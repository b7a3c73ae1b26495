/*
 * Starts from the built-in list and appends what the user's file holds. A file that fails to open,
 * is too large or does not parse is skipped as a whole, with its reason logged.
 */
#include "storage/UserRewriteFile.h"

#include "storage/StorageLog.h"

#include <QFile>
#include <QStandardPaths>

namespace {
// Far beyond any list of services a person keeps, and small enough to read at every start.
constexpr qint64 kMaxBytes = 1 << 20;
} // namespace

QString UserRewriteFile::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1String("/zorvet/rewrite.json");
}

RewriteData UserRewriteFile::load(const QString &path)
{
    RewriteData data = RewriteData::builtIn();
    QFile file(path);
    // Having no such file is the normal case, so it gives no warning.
    if (!file.exists())
        return data;
    QString error;
    std::optional<RewriteData> extension;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (file.size() > kMaxBytes)
        error = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
    else
        extension = RewriteData::fromJson(file.read(kMaxBytes), &error);
    if (!extension) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Ignoring %1 (%2); only the built-in redirect wrappers and tracking "
                              "parameters apply")
                   .arg(path, error);
        return data;
    }
    data.append(*extension);
    return data;
}
