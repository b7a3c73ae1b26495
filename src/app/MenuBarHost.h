#pragma once

// What the lifecycle needs of the tray, so that system integration does not depend on the views.
class MenuBarHost {
public:
    virtual ~MenuBarHost() = default;
    virtual void setup() = 0;
    virtual void teardown() = 0;
    virtual void openSettings() = 0;
};

// Running without a display: no tray, no windows.
class HeadlessMenuBarHost : public MenuBarHost {
public:
    void setup() override {}
    void teardown() override {}
    void openSettings() override {}
};
