#pragma once

#include "platform/linux/ProcessRunningApplications.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <memory>

#include <xcb/xcb.h>

// The application in front on X11: the root window's _NET_ACTIVE_WINDOW, that window's
// _NET_WM_PID, and that process's application. Activations are PropertyNotify events of
// _NET_ACTIVE_WINDOW on the root window, read from the Qt application's own X connection.
class X11RunningApplications : public ProcessRunningApplications, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Nothing unless the application object is a QGuiApplication on the xcb platform.
    static std::unique_ptr<X11RunningApplications> forQtConnection(ProcessAppResolver resolver);

    // `connection` must be the one whose events reach Qt's native event filters.
    X11RunningApplications(xcb_connection_t *connection, xcb_window_t root,
                           ProcessAppResolver resolver, QObject *parent = nullptr);

    std::optional<QString> frontmostBundleID() const override;
    void startWatchingActivations() override;
    static QString source() { return QStringLiteral("X11"); }
    QString windowSource() const override { return source(); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void checkActiveApplication();
    std::optional<quint32> card32Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;
    QByteArray stringProperty(xcb_window_t window, xcb_atom_t property) const;

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_activeWindowAtom = XCB_ATOM_NONE;
    xcb_atom_t m_wmPidAtom = XCB_ATOM_NONE;
    QByteArray m_hostName;
    bool m_watching = false;
    bool m_checkPending = false;
    std::optional<QString> m_activeBundleID;
};
