#pragma once

// What the settings window asks of the desktop itself.
class DesktopIntegration {
public:
    virtual ~DesktopIntegration() = default;

    // Leads the user to becoming the default web browser: sets it directly where the desktop
    // allows that, else opens the desktop's page for choosing default applications. Returns at
    // once; shows nothing when every way fails.
    virtual void offerAsDefaultBrowser() = 0;
};

// For hosts that must not reach the desktop (pictures, tests).
class NullDesktopIntegration : public DesktopIntegration {
public:
    void offerAsDefaultBrowser() override {}
};
