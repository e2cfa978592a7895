#pragma once
// The map's menu button: opens the main menu hub over the paused map. Always named "MainMenu",
// always glowing, never reopened when a saved map comes back.

#include "Game/MapState/IMapLocation.h"

class MapLocationLaunchMainMenu final : public IMapLocation
{
public:
    MapLocationLaunchMainMenu(unsigned int index, onVector2 const& position, Asset<Texture2D> normal,
                              Asset<Texture2D> glow);

    void activate(onPointer<MapZone> zone) override;
    bool shouldBeRestored() override { return false; }
    void refreshStatus() override {}
    bool shouldGetPlayersAttention() const override { return true; }
};
