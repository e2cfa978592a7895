#pragma once
// A component of the running game whose locations can be switched off (the map's model): a
// screen transition switches them off while it runs so that no location is tapped mid-fade.

#include "GameComponent/IGameComponent.h"

class LocationSwitch : public IGameComponent
{
public:
    static inline onRTTI s_RTTI{"LocationSwitch", &IGameComponent::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    virtual void enableAllLocations(bool enable) = 0;
};
