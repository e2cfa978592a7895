#pragma once
// The arena zone ("ArenaZone"): ghost creation, duels, the records hall, the training ground
// (the Academy), the main-menu button and the way back to the world. Built afresh at every
// entry, with new location screens; every build counts an "arena_world_map" visit.

#include "Common/onPointer.h"

class MapZone;

void installArenaAssetPack();
onPointer<MapZone> createArenaMapState();
