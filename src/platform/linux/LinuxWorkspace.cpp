#include "platform/linux/LinuxWorkspace.h"

#include <QStandardPaths>

#include <gio/gdesktopappinfo.h>

namespace {

template <typename T>
struct GObjectPtr {
    T *p;
    explicit GObjectPtr(T *object) : p(object) {}
    ~GObjectPtr() { if (p) g_object_unref(p); }
    GObjectPtr(const GObjectPtr &) = delete;
    GObjectPtr &operator=(const GObjectPtr &) = delete;
    explicit operator bool() const { return p != nullptr; }
};

} // namespace

std::optional<QString> LinuxWorkspace::applicationLocation(const QString &bundleID) const
{
    if (bundleID.isEmpty())
        return std::nullopt;
    const QByteArray desktopID = (bundleID + QStringLiteral(".desktop")).toUtf8();
    GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new(desktopID.constData()));
    if (!info)
        return std::nullopt;
    const char *filename = g_desktop_app_info_get_filename(info.p);
    if (!filename)
        return std::nullopt;
    return QString::fromUtf8(filename);
}

OpenerCommand LinuxWorkspace::openerCommand(const QString &location, const QString &,
                                            const QString &link) const
{
    static const QString gio = [] {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("gio"));
        return found.isEmpty() ? QStringLiteral("gio") : found;
    }();
    return {gio, {QStringLiteral("launch"), location, link}};
}

Workspace &systemWorkspace()
{
    static LinuxWorkspace instance;
    return instance;
}
