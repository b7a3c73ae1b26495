/*
 * Ties the shared loader of user data files to app-links.json and AppLinkData; load() reads
 * whichever path its caller passes.
 */
#include "storage/UserAppLinksFile.h"

#include "storage/UserDataFile.h"

QString UserAppLinksFile::path()
{
    return UserDataFile::path(QStringLiteral("app-links.json"));
}

AppLinkData UserAppLinksFile::load(const QString &path)
{
    return UserDataFile::loadExtending<AppLinkData>(path,
                                                    QStringLiteral("only the built-in forms of applications' links apply"));
}
