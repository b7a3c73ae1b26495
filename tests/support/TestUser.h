#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// The unprivileged user that the compositors of the tests run as: sway refuses to run as root,
// and a desktop session has no root in it. Made when it is missing (the install script makes it
// too).
namespace TestUser {

inline constexpr char kName[] = "pathwick-test";

struct Account {
    uid_t uid;
    gid_t gid;
};

// The account the compositor runs as: kName when this process is root, else this process's own.
// On failure says why in `error`.
std::optional<Account> compositorAccount(QString *error);
// Whether compositors run as another user than this process.
bool isOtherUser();
// `program` and `arguments` as a command that runs as that account.
QStringList command(const QString &program, const QStringList &arguments);

} // namespace TestUser
