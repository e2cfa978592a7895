#pragma once
// A way to another zone: activating it starts the zone change behind a half-second fade to
// black and back. Always glowing.

#include "Game/MapState/IMapLocation.h"

class MapLocationChangeMapZone final : public IMapLocation
{
public:
    MapLocationChangeMapZone(unsigned int index, onRetainedPtr<NSString> targetZone, onVector2 const& position,
                             Asset<Texture2D> normal, Asset<Texture2D> glow, onRetainedPtr<NSString> name);

    // Nothing happens while no game runs or the running game has no map (a map being restored).
    void activate(onPointer<MapZone> zone) override;
    void refreshStatus() override {}
    bool shouldGetPlayersAttention() const override { return true; }

    onRetainedPtr<NSString> const& getTargetZone() const { return mTargetZone; }

    static constexpr float kFadeSeconds = 0.5f;

private:
    onRetainedPtr<NSString> mTargetZone;
};
