/*
 * Defines the names that the arena's locations carry and are looked up by; each text is the same
 * as its constant's identifier.
 */
#include "Game/MapState/ArenaMapLocations.h"

namespace ArenaMapLocations {
onRetainedPtr<NSString> const ArenaGhost("ArenaGhost");
onRetainedPtr<NSString> const ArenaDuel("ArenaDuel");
onRetainedPtr<NSString> const ArenaRecordsHall("ArenaRecordsHall");
onRetainedPtr<NSString> const ArenaTraining("ArenaTraining");
onRetainedPtr<NSString> const BackToWorld("BackToWorld");
} // namespace ArenaMapLocations
