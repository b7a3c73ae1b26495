#pragma once

#include "platform/DisplayServer.h"

#include <memory>

#include <xcb/xcb.h>

// The chooser's requests on X11, over the Qt application's own connection: Shift from the
// pointer's modifier state, EWMH activation requests that carry the user's time, and startup ids
// with the time of the input that started an application.
class X11DisplayServer : public DisplayServer {
public:
    // Nothing unless the application object is a QGuiApplication on the xcb platform.
    static std::unique_ptr<X11DisplayServer> forQtConnection();

    X11DisplayServer(xcb_connection_t *connection, xcb_window_t root);

    bool shiftHeld() const override;
    bool knowsPointerPosition() const override { return true; }
    bool placesWindowsItself() const override { return false; }
    // Sets the window's _NET_STARTUP_ID to the token, then sends the _NET_ACTIVE_WINDOW request
    // as an application (source 1) with the time the token carries (its "_TIME" suffix), or
    // none when it carries none.
    void activate(QWindow &window, const QString &token) override;
    QString launchToken(QWindow &window, quint32 inputTime) override;
    // Sends the startup-notification "remove" message for the id to the root window.
    void startupHandled(const QString &token) override;

    // The user time in a startup id ("…_TIME1234"), 0 when it holds none.
    static quint32 timeOf(const QString &token);

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_activeWindowAtom;
    xcb_atom_t m_startupIDAtom;
    xcb_atom_t m_utf8Atom;
    xcb_atom_t m_startupBeginAtom;
    xcb_atom_t m_startupInfoAtom;
    int m_launches = 0;
};
