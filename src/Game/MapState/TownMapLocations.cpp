/*
 * Defines the names that the town builder gives to its locations, all except the main-menu button,
 * which takes none.
 */
#include "Game/MapState/TownMapLocations.h"

namespace TownMapLocations {
onRetainedPtr<NSString> const Store("Store");
onRetainedPtr<NSString> const MiningDetails("MiningDetails");
onRetainedPtr<NSString> const SmithDetails("SmithDetails");
onRetainedPtr<NSString> const AlchemyDetails("AlchemyDetails");
onRetainedPtr<NSString> const BackToWorld("BackToWorld");
} // namespace TownMapLocations
