#pragma once

#include "platform/Autostart.h"

// A login entry that is a field; set `refusal` to have every change refused with that text.
class FakeAutostart : public Autostart {
public:
    bool enabled = false;
    QString refusal;

    bool isEnabled() const override { return enabled; }
    QString setEnabled(bool on) override
    {
        if (refusal.isEmpty())
            enabled = on;
        return refusal;
    }
};
