#pragma once
// The location names of the arena zone.

#include "Common/onRetainedPtr.h"

namespace ArenaMapLocations {
extern onRetainedPtr<NSString> const ArenaGhost;
extern onRetainedPtr<NSString> const ArenaDuel;
extern onRetainedPtr<NSString> const ArenaRecordsHall;
extern onRetainedPtr<NSString> const ArenaTraining;
extern onRetainedPtr<NSString> const BackToWorld;
} // namespace ArenaMapLocations
