/*
 * Ties rewrite.json and RewriteData to the shared loader, which starts from the built-in data and
 * appends the file's.
 */
#include "storage/UserRewriteFile.h"

#include "storage/UserDataFile.h"

QString UserRewriteFile::path()
{
    return UserDataFile::path(QStringLiteral("rewrite.json"));
}

RewriteData UserRewriteFile::load(const QString &path)
{
    return UserDataFile::loadExtending<RewriteData>(
        path, QStringLiteral("only the built-in redirect wrappers and tracking parameters apply"));
}
