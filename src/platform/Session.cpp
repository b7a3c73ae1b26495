#include "platform/Session.h"

#include <QList>

#include <optional>

namespace Session {

namespace {

// Qt tries a QT_QPA_PLATFORM list such as "wayland;xcb" in order; names other than these two
// need no display of either kind to be judged by.
std::optional<WindowSystem> namedSystem(const QByteArray &platform)
{
    if (platform.startsWith("wayland"))
        return WindowSystem::wayland;
    if (platform == "xcb")
        return WindowSystem::x11;
    return std::nullopt;
}

bool reachable(WindowSystem system, const Facts &facts)
{
    return system == WindowSystem::wayland ? facts.waylandReachable : facts.x11Reachable;
}

} // namespace

DisplayChoice chooseDisplay(const Facts &facts)
{
    if (!facts.qpaPlatform.isEmpty()) {
        for (const QByteArray &name : facts.qpaPlatform.split(';')) {
            const std::optional<WindowSystem> system = namedSystem(name.trimmed());
            if (!system)
                // offscreen, vnc and the like, as long as the session has a display at all.
                return {facts.x11Reachable || facts.waylandReachable ? WindowSystem::other : WindowSystem::none, {}};
            if (reachable(*system, facts))
                return {*system, {}};
        }
        return {};
    }
    const bool preferX11 = facts.sessionType == "x11";
    if (facts.waylandReachable && !(preferX11 && facts.x11Reachable))
        return {WindowSystem::wayland, QByteArrayLiteral("wayland")};
    if (facts.x11Reachable)
        return {WindowSystem::x11, QByteArrayLiteral("xcb")};
    return {};
}

bool isX11Session(const Facts &facts)
{
    if (facts.sessionType == "x11")
        return true;
    if (facts.sessionType == "wayland")
        return false;
    return !facts.waylandReachable;
}

} // namespace Session
