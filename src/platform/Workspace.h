#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's own bundle identifier; on Linux the id of its desktop entry.
inline constexpr char16_t kOwnBundleID[] = u"com.zorvet.Pathwick";
inline QString ownBundleID() { return QString::fromUtf16(kOwnBundleID); }

struct OpenerCommand {
    QString program;
    QStringList arguments;
};

// The system's registry of installed applications, as the rest of the program sees it.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Location of the installed application with this bundle identifier, or none.
    virtual std::optional<QString> applicationLocation(const QString &bundleID) const = 0;

    // The separate process that opens `link` in the application found at `location`.
    virtual OpenerCommand openerCommand(const QString &location, const QString &bundleID,
                                        const QString &link) const = 0;
};

// The running system's workspace, provided by the platform backend.
Workspace &systemWorkspace();
