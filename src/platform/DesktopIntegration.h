#pragma once

#include "platform/BrowserDefaults.h"

#include <QString>

#include <functional>
#include <optional>

// What the settings window asks of the desktop itself.
class DesktopIntegration {
public:
    virtual ~DesktopIntegration() = default;

    // Leads the user to becoming the default web browser: sets it directly where the desktop
    // allows that, else opens the desktop's page for choosing default applications. Returns at
    // once; shows nothing when every way fails. `done`, when given, runs later on the event loop
    // once the attempt is over, whatever came of it.
    virtual void offerAsDefaultBrowser(std::function<void()> done) = 0;

    // What the desktop opens web links with now, handed to `done` later on the event loop.
    virtual void readBrowserDefaults(std::function<void(const BrowserDefaults &)> done) = 0;
    // Makes `defaults` the desktop's choice again; hands `done`, later on the event loop, an empty
    // text or what failed.
    virtual void applyBrowserDefaults(const BrowserDefaults &defaults,
                                      std::function<void(const QString &)> done) = 0;
    // The name of the installed application with this desktop-entry id; nothing when there is
    // none.
    virtual std::optional<QString> applicationName(const QString &desktopID) const = 0;
};

// For hosts that must not reach the desktop (pictures, tests): knows no applications, and
// reading or applying defaults does nothing and answers at once.
class NullDesktopIntegration : public DesktopIntegration {
public:
    void offerAsDefaultBrowser(std::function<void()> done) override
    {
        if (done)
            done();
    }
    void readBrowserDefaults(std::function<void(const BrowserDefaults &)> done) override { done({}); }
    void applyBrowserDefaults(const BrowserDefaults &, std::function<void(const QString &)> done) override
    {
        done({});
    }
    std::optional<QString> applicationName(const QString &) const override { return std::nullopt; }
};
