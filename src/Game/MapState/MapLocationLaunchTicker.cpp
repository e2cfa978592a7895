/*
 * Ties a map location to the news ticker: both the tap and the glow go straight to the front
 * controller, and no state is kept here.
 */
#include "Game/MapState/MapLocationLaunchTicker.h"

#include "Common/onPointer.h"
#include "Game/MapState/MapZone.h"
#include "Platform/FrontController.h"

MapLocationLaunchTicker::MapLocationLaunchTicker(unsigned int index, onVector2 const& position, Asset<Texture2D> normal,
                                                 Asset<Texture2D> glow, onRetainedPtr<NSString> name)
    : IMapLocation(index, position, std::move(normal), std::move(glow), std::move(name))
{}

void MapLocationLaunchTicker::activate(onPointer<MapZone>) { FrontController::expandTicker(); }

// IMapLocation::tick asks again as it runs, so the glow starts to fade once this turns false.
bool MapLocationLaunchTicker::shouldGetPlayersAttention() const { return FrontController::isTickerExpandable(); }
