#pragma once
// The zone names of the map, compared by identity (the same text object).

#include "Common/onRetainedPtr.h"

namespace MapZones {
extern onRetainedPtr<NSString> const WorldZone;
extern onRetainedPtr<NSString> const TownZone;
extern onRetainedPtr<NSString> const ArenaZone;
} // namespace MapZones
