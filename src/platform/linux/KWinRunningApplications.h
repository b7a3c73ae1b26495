#pragma once

#include "platform/linux/CompositorRunningApplications.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusPendingCall>
#include <QString>

class QDBusPendingCallWatcher;

// The application in front under KWin on Wayland, which tells an ordinary client nothing about
// other windows: a KWin script of this program's own, loaded over KWin's /Scripting interface,
// calls back on each activation with the window's desktop file name and pid. Only calls from the
// connection that owns org.kde.KWin are believed; anyone on the bus can call this object. The
// script is unloaded when this object goes, at quit.
class KWinRunningApplications : public CompositorRunningApplications, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.zorvet.Pathwick.KWin")
public:
    static constexpr char kService[] = "org.kde.KWin";
    // The name KWin knows the script by; one per session.
    static constexpr char kPluginName[] = "pathwick-focus";
    static constexpr char kObjectPath[] = "/com/zorvet/Pathwick/KWin";

    // `script` is the installed script's path; KWin reads it.
    KWinRunningApplications(QDBusConnection bus, QString script, ProcessAppResolver resolver,
                            IsApplication isApplication, QObject *parent = nullptr);
    ~KWinRunningApplications() override;

    // The installed script beside the program (share/pathwick/kwin/focus.js), or in the XDG data
    // folders; empty when there is none.
    static QString installedScript();

    void startWatchingActivations() override;
    static QString source() { return QStringLiteral("KWin"); }
    QString windowSource() const override { return source(); }

public Q_SLOTS:
    // The script's call: the window that has just been activated, "" and 0 when none has.
    Q_SCRIPTABLE void WindowActivated(const QString &desktopFileName, int pid);

private:
    void loadScript();
    void scriptLoaded(QDBusPendingCallWatcher *call);
    void runScript(int id, bool olderPath);
    QDBusPendingCall unloadScript();

    QDBusConnection m_bus;
    QString m_script;
    QString m_kwinOwner;
    bool m_watching = false;
    bool m_loaded = false;
    bool m_refusedOne = false;
};
