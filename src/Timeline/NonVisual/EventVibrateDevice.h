#pragma once
// Vibrates the device when reached.

#include "Timeline/ITimelineEvent.h"

class EventVibrateDevice : public ITimelineEventInstantaneous
{
public:
    ON_DECLARE_RTTI

    EventVibrateDevice() = default;
    // Restored from a stream: nothing is stored.
    explicit EventVibrateDevice(ISerializer*) {}

protected:
    void nviOnActivated() override;
};
