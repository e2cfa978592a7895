#pragma once
// A location that opens a menu screen: the zone is handed to the screen (its back button gives
// control back), the screen refreshes and grows out of the location's centre over the paused
// map. The screen is made by the zone builder and kept for the location's life, so the same
// object opens every time while the zone stands. Its glow follows the screen's answer.

#include "Game/MapState/IMapLocation.h"
#include "Host/Foundation/Object.h"

class VYUIViewController;

class MapLocationLaunchView final : public IMapLocation
{
public:
    ON_DECLARE_RTTI

    // `screen` adopts MapLocationViewExtenstion.
    MapLocationLaunchView(ns::Ref<VYUIViewController> screen, unsigned int index, onVector2 const& position,
                          Asset<Texture2D> normal, Asset<Texture2D> glow, onRetainedPtr<NSString> name);
    ~MapLocationLaunchView() override;

    void activate(onPointer<MapZone> zone) override;
    void refreshStatus() override;
    bool shouldGetPlayersAttention() const override;

    VYUIViewController* getScreen() const { return mScreen.get(); }

private:
    ns::Ref<VYUIViewController> mScreen;
};
