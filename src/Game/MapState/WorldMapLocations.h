#pragma once
// The location names of the world zone (its main-menu button is "MainMenu", as everywhere).

#include "Common/onRetainedPtr.h"

namespace WorldMapLocations {
extern onRetainedPtr<NSString> const TownMapZoneLocation;
extern onRetainedPtr<NSString> const ArenaMapZoneLocation;
extern onRetainedPtr<NSString> const TavernLocation;
} // namespace WorldMapLocations
