/*
 * Defines the names the world builder gives to its two zone changes and its ticker location.
 */
#include "Game/MapState/WorldMapLocations.h"

namespace WorldMapLocations {
onRetainedPtr<NSString> const TownMapZoneLocation("TownMapZoneLocation");
onRetainedPtr<NSString> const ArenaMapZoneLocation("ArenaMapZoneLocation");
onRetainedPtr<NSString> const TavernLocation("TavernLocation");
} // namespace WorldMapLocations
