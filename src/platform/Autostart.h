#pragma once

#include <QString>

// Whether Pathwick starts, in the tray, when the user logs in.
class Autostart {
public:
    virtual ~Autostart() = default;

    // What the desktop will do at the next login, read afresh each time.
    virtual bool isEnabled() const = 0;
    // Returns an empty text, or why the change could not be made (nothing changed then).
    virtual QString setEnabled(bool enabled) = 0;
};

// Kept in memory only, for hosts that must not touch the user's login (pictures, tests).
class NullAutostart : public Autostart {
public:
    bool isEnabled() const override { return m_enabled; }
    QString setEnabled(bool enabled) override
    {
        m_enabled = enabled;
        return {};
    }

private:
    bool m_enabled = false;
};
