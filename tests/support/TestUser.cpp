/*
 * Picks the account for compositors and wraps commands to run as it. The effective uid decides
 * both: root gets a separate system user, made on demand, and anyone else keeps their own account
 * and plain commands. As root, compositorAccount() must have succeeded before a command() is run.
 */
#include "support/TestUser.h"

#include "support/RunProgram.h"

#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace TestUser {

namespace {

std::optional<Account> account(const char *name)
{
    const passwd *entry = ::getpwnam(name);
    if (!entry)
        return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid};
}

} // namespace

bool isOtherUser()
{
    return ::geteuid() == 0;
}

std::optional<Account> compositorAccount(QString *error)
{
    if (!isOtherUser())
        return Account{::geteuid(), ::getegid()};
    // Tests running side by side may try to make the user at the same moment; useradd then fails
    // for all but one, which is as good.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Looked up on each pass, so an account made by a parallel test is found after this one's
        // useradd failed. The pauses add up to at most 4 seconds (20 × 200 ms).
        if (std::optional<Account> found = account(kName))
            return found;
        const ProgramResult added = runProgram(
            QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--user-group"),
                                        QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                                        QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                                        QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(kName)});
        *error = added.err;
        QThread::msleep(200);
    }
    // The last pass ends with useradd, so its outcome still needs a lookup.
    if (std::optional<Account> found = account(kName))
        return found;
    *error = QStringLiteral("cannot make the user %1: %2").arg(QString::fromLatin1(kName), *error);
    return std::nullopt;
}

QStringList command(const QString &program, const QStringList &arguments)
{
    if (!isOtherUser())
        return QStringList{program} + arguments;
    const QString user = QString::fromLatin1(kName);
    // The group shares the user's name through useradd's --user-group. The "--" keeps setpriv from
    // reading the program's options as its own.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                       QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
        + arguments;
}

} // namespace TestUser
