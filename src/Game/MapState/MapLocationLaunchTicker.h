#pragma once
// The Tavern: opens the expanded news ticker over the map. It glows while the ticker can be
// expanded and is never reopened when a saved map comes back.

#include "Game/MapState/IMapLocation.h"

class MapLocationLaunchTicker final : public IMapLocation
{
public:
    MapLocationLaunchTicker(unsigned int index, onVector2 const& position, Asset<Texture2D> normal,
                            Asset<Texture2D> glow, onRetainedPtr<NSString> name);

    void activate(onPointer<MapZone> zone) override;
    bool shouldBeRestored() override { return false; }
    void refreshStatus() override {}
    bool shouldGetPlayersAttention() const override;
};
