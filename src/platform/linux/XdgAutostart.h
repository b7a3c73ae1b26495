#pragma once

#include "platform/Autostart.h"

#include <QString>
#include <QStringList>

// The login entry of the XDG autostart convention: <config>/autostart/com.zorvet.Pathwick.desktop,
// where the user's folder ($XDG_CONFIG_HOME) overrides the system's ($XDG_CONFIG_DIRS). An
// entry is off when it is missing, Hidden, or switched off by GNOME's own key.
class XdgAutostart : public Autostart {
public:
    static inline const QString fileName = QStringLiteral("com.zorvet.Pathwick.desktop");

    // `program` is what the entry starts, with --service.
    XdgAutostart(QString configHome, QStringList configDirs, QString program);
    // The folders of this session and the running program.
    XdgAutostart();

    bool isEnabled() const override;
    QString setEnabled(bool enabled) override;

    QString userEntry() const;
    // The text written to switch it on.
    static QString entryText(const QString &program);

private:
    // The first system-wide entry of that name, if any.
    QString systemEntry() const;

    QString m_configHome;
    QStringList m_configDirs;
    QString m_program;
};
