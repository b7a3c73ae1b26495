#pragma once

#include "platform/DesktopIntegration.h"

#include <QMap>
#include <QStringList>
#include <QTimer>

// A desktop whose defaults are fields: it records what is asked of it, and answers on the event
// loop as a real one does. Becoming the default makes Pathwick the default of every web type.
class RecordingDesktop : public DesktopIntegration {
public:
    int offers = 0;
    QStringList calls;                      // "read", "offer", "apply", in order
    BrowserDefaults current;
    QMap<QString, QString> installed;       // desktop-entry id → name
    QString applyError;                     // what applying answers
    std::optional<BrowserDefaults> applied; // the last defaults applied

    bool refusesOffer = false;              // becoming the default fails

    void offerAsDefaultBrowser(std::function<void()> done) override
    {
        ++offers;
        calls << QStringLiteral("offer");
        if (!refusesOffer) {
            current.webBrowser = QStringLiteral("com.zorvet.Pathwick.desktop");
            for (const QString &type : BrowserDefaults::webTypes())
                current.byType.insert(type, current.webBrowser);
        }
        if (done)
            QTimer::singleShot(0, done);
    }
    void readBrowserDefaults(std::function<void(const BrowserDefaults &)> done) override
    {
        calls << QStringLiteral("read");
        QTimer::singleShot(0, [done, now = current] { done(now); });
    }
    void applyBrowserDefaults(const BrowserDefaults &defaults, std::function<void(const QString &)> done) override
    {
        calls << QStringLiteral("apply");
        applied = defaults;
        QTimer::singleShot(0, [done, error = applyError] { done(error); });
    }
    std::optional<QString> applicationName(const QString &id) const override
    {
        if (!installed.contains(id))
            return std::nullopt;
        return installed.value(id);
    }
};
