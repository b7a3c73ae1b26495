#pragma once

#include "platform/DisplayServer.h"

#include <functional>
#include <memory>

struct wl_display;
struct wl_event_queue;
struct xdg_activation_v1;

// The chooser's requests on Wayland, through the xdg-activation protocol on the Qt application's
// own connection: a window comes to the front with the focus token that came with the link, and
// a browser started from it gets a fresh token made for it, tied to the user's last input. Its
// objects live on an event queue of their own, so that waiting for a token never dispatches Qt's
// events. The compositor tells no program about Shift; a desktop's own add-on may
// (setShiftSource).
class WaylandDisplayServer : public DisplayServer {
public:
    // Nothing unless the application runs on Qt's Wayland platform. Where the compositor offers
    // no xdg-activation, windows come to the front as the compositor pleases and no token is made.
    static std::unique_ptr<WaylandDisplayServer> forQtConnection();
    ~WaylandDisplayServer() override;

    bool shiftHeld() const override { return m_shiftHeld && m_shiftHeld(); }
    // Where Shift is asked from, as the compositor does not tell; none: never held.
    void setShiftSource(std::function<bool()> shiftHeld) { m_shiftHeld = std::move(shiftHeld); }
    bool knowsPointerPosition() const override { return false; }
    bool placesWindowsItself() const override { return true; }
    void activate(QWindow &window, const QString &token) override;
    // Waits (on its own queue) for the compositor's answer; empty when there is none.
    QString launchToken(QWindow &window, quint32 inputTime) override;
    bool tokenNeedsItsWindow() const override { return m_activation != nullptr; }

private:
    WaylandDisplayServer(wl_display *display, wl_event_queue *queue, xdg_activation_v1 *activation);

    wl_display *m_display;
    wl_event_queue *m_queue;
    xdg_activation_v1 *m_activation;
    std::function<bool()> m_shiftHeld;
};
