#pragma once
// The location names of the town zone that screens outside the map name: the store, the three
// game modes' location screens and the way back to the world.

#include "Common/onRetainedPtr.h"

namespace TownMapLocations {
extern onRetainedPtr<NSString> const Store;
extern onRetainedPtr<NSString> const MiningDetails;
extern onRetainedPtr<NSString> const SmithDetails;
extern onRetainedPtr<NSString> const AlchemyDetails;
extern onRetainedPtr<NSString> const BackToWorld;
} // namespace TownMapLocations
