/*
 * Asks the audio wrapper for one vibration; without an instance nothing happens.
 */
#include "Timeline/NonVisual/EventVibrateDevice.h"

#include "Audio/AQWrapper.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(EventVibrateDevice, ITimelineEventInstantaneous);

void EventVibrateDevice::nviOnActivated()
{
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->vibrateDeviceNow();
}
