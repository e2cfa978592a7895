#pragma once
// STAND-IN: replaced by the world map.
// The map's model component. (Minimal form until the world map exists: the current zone, the
// location switch that screen transitions use, and the zone and location changes that the
// screen flow asks for.)

#include "Common/onRetainedPtr.h"
#include "Graphics/LocationSwitch.h"

class MapModel : public LocationSwitch
{
public:
    static inline onRTTI s_RTTI{"MapModel", &LocationSwitch::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    void enableAllLocations(bool enable) override { mEnableAllLocations = enable; }
    bool areAllLocationsEnabled() const { return mEnableAllLocations; }

    // Changes at once to the named zone, then activates the named location in it; the flag is
    // not used.
    void activateZoneLocationNamed(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool unused)
    {
        mZone = std::move(zone);
        mActiveLocation = std::move(location);
    }
    onRetainedPtr<NSString> const& getZone() const { return mZone; }
    onRetainedPtr<NSString> const& getActiveLocation() const { return mActiveLocation; }
    bool isStill() const override { return true; }

private:
    bool mEnableAllLocations = true;
    onRetainedPtr<NSString> mZone;
    onRetainedPtr<NSString> mActiveLocation;
};
