#include "storage/UserRewriteFile.h"

#include "platform/BoundedFile.h"
#include "storage/StorageLog.h"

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
    const BoundedFile::Read file = BoundedFile::read(path, kMaxBytes);
    if (file.missing)
        return data;
    QString error;
    std::optional<RewriteData> extension;
    if (!file.ok())
        error = file.refusal;
    else if (extension = RewriteData::fromJson(file.bytes, &error); !extension)
        error = QStringLiteral("%1 was not read: %2").arg(path, error);
    if (!extension) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("%1; only the built-in redirect wrappers and tracking parameters apply").arg(error);
        return data;
    }
    data.append(*extension);
    return data;
}
