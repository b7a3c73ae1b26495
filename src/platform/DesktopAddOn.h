#pragma once

#include <QObject>
#include <QString>

// An add-on of this program's own that the desktop runs and the user switches on (GNOME Shell's
// extension, which tells which window is in front and which keys are held): whether it is on,
// and switching it on. What the desktop says arrives later; `changed` then.
class DesktopAddOn : public QObject {
    Q_OBJECT
public:
    enum class State {
        unknown,    // not asked yet, or the desktop did not answer
        on,
        off,        // installed, known to the desktop, and switched off
        needsLogin, // installed after the desktop started: it sees it at the next login
        failed,     // switched on, but the desktop could not run it
    };

    using QObject::QObject;
    ~DesktopAddOn() override = default;

    // What the user knows it by ("the Pathwick extension of GNOME Shell").
    virtual QString name() const = 0;
    virtual State state() const = 0;
    // Asks the desktop again.
    virtual void refresh() = 0;
    // Asks the desktop to switch it on; `changed` when it has answered.
    virtual void switchOn() = 0;

Q_SIGNALS:
    void changed();
};
