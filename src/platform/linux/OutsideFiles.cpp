/*
 * Reads files through BoundedFile with a size limit, either as plain bytes or parsed into a
 * GKeyFile the caller owns, and reports failures through the log or a text.
 */
#include "platform/linux/OutsideFiles.h"

#include "platform/BoundedFile.h"
#include "routing/Logging.h"

namespace OutsideFiles {

std::optional<QByteArray> read(const QString &path, qint64 maxBytes)
{
    BoundedFile::Read got = BoundedFile::read(path, maxBytes);
    if (!got.ok()) {
        qCWarning(lcLauncher).noquote() << got.refusal;
        return std::nullopt;
    }
    // A missing file is an ordinary case and is not logged, unlike a refused one.
    if (got.missing)
        return std::nullopt;
    return std::move(got.bytes);
}

bool loadKeyFile(GKeyFile *file, const QString &path, qint64 maxBytes, QString *why)
{
    const BoundedFile::Read got = BoundedFile::read(path, maxBytes);
    if (!got.ok() || got.missing) {
        const QString reason = got.missing ? QStringLiteral("%1 does not exist").arg(path) : got.refusal;
        // A caller that passes `why` gets every reason, a missing file included, and nothing is
        // logged.
        if (why)
            *why = reason;
        else if (!got.missing)
            qCWarning(lcLauncher).noquote() << reason;
        return false;
    }
    GError *error = nullptr;
    if (!g_key_file_load_from_data(file, got.bytes.constData(), gsize(got.bytes.size()), G_KEY_FILE_NONE, &error)) {
        if (why)
            *why = QStringLiteral("%1 is no key file: %2").arg(path, QString::fromUtf8(error->message));
        g_error_free(error);
        return false;
    }
    return true;
}

} // namespace OutsideFiles
