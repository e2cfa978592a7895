/*
 * Defines the shared names that identify the map's zones as text.
 */
#include "Game/MapState/MapZones.h"

namespace MapZones {
onRetainedPtr<NSString> const WorldZone("WorldZone");
onRetainedPtr<NSString> const TownZone("TownZone");
onRetainedPtr<NSString> const ArenaZone("ArenaZone");
} // namespace MapZones
