#pragma once
// The zone names of the map. Names are compared as text everywhere (a copy of "TownZone" is
// the town), so a name restored from a save or built elsewhere matches its zone.

#include "Common/onRetainedPtr.h"

namespace MapZones {
extern onRetainedPtr<NSString> const WorldZone;
extern onRetainedPtr<NSString> const TownZone;
extern onRetainedPtr<NSString> const ArenaZone;
} // namespace MapZones
