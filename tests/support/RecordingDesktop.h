#pragma once

#include "platform/DesktopIntegration.h"

// Counts the requests to become the default browser and does nothing else.
class RecordingDesktop : public DesktopIntegration {
public:
    void offerAsDefaultBrowser() override { ++offers; }
    int offers = 0;
};
