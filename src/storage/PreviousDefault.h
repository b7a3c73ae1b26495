#pragma once

#include "platform/BrowserDefaults.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DesktopIntegration;
class QSettings;

// The default browser from before Pathwick made itself the default, kept in the user's settings
// under `key` so that it can be given back. Every way of becoming the default goes through
// `makePathwickDefault`, which records first; how the desktop is then changed is the desktop
// integration's business.
class PreviousDefault : public QObject {
    Q_OBJECT
public:
    static inline const QString key = QStringLiteral("com.zorvet.Pathwick.previousDefault");
    static inline const QString ownDesktopID = QStringLiteral("com.zorvet.Pathwick.desktop");

    PreviousDefault(DesktopIntegration &desktop, std::unique_ptr<QSettings> settings,
                    QObject *parent = nullptr);
    // Keeps the record in memory only (pictures, tests).
    explicit PreviousDefault(DesktopIntegration &desktop, QObject *parent = nullptr);
    ~PreviousDefault() override;

    // Read from the file each time, since another process (pathwick --restore-default) may have
    // changed it. A record that cannot be read counts as none, and stays in the file.
    std::optional<BrowserDefaults> recorded() const;
    // The recorded browser's name, or its id when it is no longer installed.
    std::optional<QString> recordedName() const;

    // Records what the desktop opens web links with now, where that is not Pathwick already,
    // over the older record; then asks the desktop to make Pathwick the default, and reads back
    // whether it is.
    void makePathwickDefault();
    // Reads, in the background, whether Pathwick is the default web browser now; tells
    // `defaultStateChanged` when the answer is in.
    void checkPathwickDefault();
    // The last answer; nothing before the first one.
    std::optional<bool> isPathwickDefault() const { return m_isDefault; }
    // Makes the recorded browser the default again and forgets it. `done` gets, later on the
    // event loop, an empty text or why it was refused or failed (the record is kept then).
    void restore(std::function<void(const QString &error)> done);

    static QByteArray encode(const BrowserDefaults &defaults);
    static std::optional<BrowserDefaults> decode(const QByteArray &data);

Q_SIGNALS:
    void recordChanged();
    void defaultStateChanged();

private:
    void write(const std::optional<BrowserDefaults> &defaults);

    DesktopIntegration &m_desktop;
    std::unique_ptr<QSettings> m_settings;
    QByteArray m_inMemory;
    std::optional<bool> m_isDefault;
};
