#pragma once
// The location names of the town zone that screens outside the map name: the store and the
// three game modes' location screens.

#include "Common/onRetainedPtr.h"

namespace TownMapLocations {
extern onRetainedPtr<NSString> const Store;
extern onRetainedPtr<NSString> const MiningDetails;
extern onRetainedPtr<NSString> const SmithDetails;
extern onRetainedPtr<NSString> const AlchemyDetails;
} // namespace TownMapLocations
