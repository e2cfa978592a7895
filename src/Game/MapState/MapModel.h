#pragma once
// STAND-IN: replaced by the world map.
// The map's model component. (Minimal form until the world map exists: the current zone, the
// location switch that screen transitions use, and the zone and location changes that the
// screen flow asks for.)

#include "Common/onRetainedPtr.h"
#include "Graphics/LocationSwitch.h"

#include <utility>

class MapModel : public LocationSwitch
{
public:
    static inline onRTTI s_RTTI{"MapModel", &LocationSwitch::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    void enableAllLocations(bool enable) override { mEnableAllLocations = enable; }
    bool areAllLocationsEnabled() const { return mEnableAllLocations; }

    // Changes at once to the named zone, then activates the named location in it (the view opens
    // that location's screen on its next tick); the flag is not used.
    void activateZoneLocationNamed(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool unused)
    {
        mZone = std::move(zone);
        mActiveLocation = location;
        mLocationToOpen = std::move(location);
    }
    onRetainedPtr<NSString> const& getZone() const { return mZone; }
    onRetainedPtr<NSString> const& getActiveLocation() const { return mActiveLocation; }
    // The location activated since the last call, once (null when none); the view opens its screen.
    onRetainedPtr<NSString> takeLocationToOpen() { return std::exchange(mLocationToOpen, nullptr); }
    bool isStill() const override { return true; }

private:
    bool mEnableAllLocations = true;
    onRetainedPtr<NSString> mZone;
    onRetainedPtr<NSString> mActiveLocation;
    onRetainedPtr<NSString> mLocationToOpen;
};
