#pragma once
// The town zone ("TownZone"): the store, the Mine, the Smith and the Tower, the main-menu
// button and the way back to the world. Built afresh at every entry, with new location screens;
// every build counts a "world_map_screen" visit.

#include "Common/onPointer.h"

class MapZone;

void installTownAssetPack();
onPointer<MapZone> createTownMapState();
