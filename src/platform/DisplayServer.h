#pragma once

#include <QString>
#include <QtGlobal>

class QWindow;

// What the browser chooser asks of the display server: the keyboard state when a link arrives,
// and the focus hand-offs of a window that appears without a click of its own (the link's click
// happened in another program) and that starts a browser in turn.
class DisplayServer {
public:
    virtual ~DisplayServer() = default;

    // Whether Shift is held down right now, as the display server knows it. False where the
    // server tells programs without focus nothing about the keyboard.
    virtual bool shiftHeld() const = 0;

    // Whether the pointer's position on the screen is known to this program, so that a window can
    // open where the user just clicked (X11). A Wayland client learns it only over its own windows.
    virtual bool knowsPointerPosition() const = 0;
    // Whether the compositor places every window itself, so that a window cannot put itself under
    // the tray icon or at the pointer and must ask for the focus instead of grabbing (Wayland).
    virtual bool placesWindowsItself() const = 0;

    // Asks for `window` (shown) to come to the front with the keyboard focus, on the strength of
    // `token`: the focus token that came with the link, or empty.
    virtual void activate(QWindow &window, const QString &token) = 0;

    // A fresh focus token for an application started from `window` on the user's input at
    // `inputTime` (the display server's time of the key press or click, 0 when unknown); empty
    // where there is none to make.
    virtual QString launchToken(QWindow &window, quint32 inputTime) = 0;
    // Whether the display server honours such a token only while `window` is still on the screen
    // with the focus when the application uses it (Wayland: GNOME Shell checks the keyboard focus
    // and the input then, KWin that the window is still active), so that the window must stay
    // until the application has come to the front.
    virtual bool tokenNeedsItsWindow() const { return false; }

    // The links that came with the startup id `token` have been handed on (to a browser, or to
    // the chooser): the busy cursor the launcher started for this program may go. X11 only; on
    // Wayland a token ends with its use.
    virtual void startupHandled(const QString &token) {}
};

// Where nothing is known about the display server (no display, or one of Qt's platforms such as
// offscreen): no Shift, no tokens, no pointer; windows place themselves. The window's own
// activation request is all the chooser gets.
class NullDisplayServer : public DisplayServer {
public:
    bool shiftHeld() const override { return false; }
    bool knowsPointerPosition() const override { return false; }
    bool placesWindowsItself() const override { return false; }
    void activate(QWindow &, const QString &) override {}
    QString launchToken(QWindow &, quint32) override { return {}; }
};
