#pragma once
// The world zone ("WorldZone"): the main-menu button, the ways into the town and the arena,
// and the Tavern. Built afresh at every entry; every build counts a "main_world_map" visit.

#include "Common/onPointer.h"

class MapZone;

void installWorldAssetPack();
onPointer<MapZone> createWorldMapState();
