#pragma once

#include "platform/PointerWatch.h"

#include <QAbstractNativeEventFilter>

#include <memory>

#include <xcb/xcb.h>

// Button presses on X11 as the X Input extension's raw events on the root window, read from the
// Qt application's own connection. Unlike a pointer grab they take nothing from the window under
// the pointer: the press that closes the panel still reaches what was clicked.
class X11PointerWatch : public PointerWatch, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Nothing unless the application object is a QGuiApplication on the xcb platform.
    static std::unique_ptr<X11PointerWatch> forQtConnection();

    X11PointerWatch(xcb_connection_t *connection, xcb_window_t root);
    ~X11PointerWatch() override;

    // False when the server lacks X Input 2.
    bool start() override;
    void stop() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void select(bool on);

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    quint8 m_opcode = 0;
    bool m_started = false;
};
