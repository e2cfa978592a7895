/*
 * Builds the world zone from scratch on each call, in the same order as the town: textures, visit
 * count, locations, sound, zone. Its two zone-change locations carry the target zone's name rather
 * than a zone object, so neither the town nor the arena is built here.
 */
#include "Game/MapState/WorldZone.h"

#include "Assets/AssetRepository.h"
#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapZone.h"
#include "Game/MapState/MapZoneBuilding.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/WorldMapLocations.h"
#include "Graphics/OpenGL/Texture2D.h"

using namespace MapZoneBuilding;

void installWorldAssetPack()
{
    // The button pair has the same asset names and files as in the town's list, whereas the
    // background has a name of its own, which keeps the two zones' backgrounds apart in the
    // repository.
    installAssetPack({
        {"tex_map_background", "map_background_world.png"},
        {"tex_button", "ZozivAzuroMapButton.png"},
        {"tex_button_glow", "ZozivAzuroMapButtonGlow.png"},
        {"tex_map_location_town_area", "map_location_crafting_town.png"},
        {"tex_map_location_town_area_glow", "map_location_crafting_town_glow.png"},
        {"tex_map_location_arena_area", "map_location_world_arena.png"},
        {"tex_map_location_arena_area_glow", "map_location_world_arena_glow.png"},
        {"tex_map_location_tavern", "map_location_tavern.png"},
        {"tex_map_location_tavern_glow", "map_location_tavern_glow.png"},
    });
}

onPointer<MapZone> createWorldMapState()
{
    installWorldAssetPack();
    countVisit(&Statistics::mWorldMapLaunches);
    MapZone::LocationList locations;
    // Indices 0 to 3 repeat the list order and have to stay in step with it, because the zone
    // addresses and saves locations by list index.
    locations.push_back(launchMainMenu(0, {170, 4}, "tex_button", "tex_button_glow"));
    locations.push_back(changeMapZone(1, MapZones::TownZone, {31, 312}, "tex_map_location_town_area",
                                      "tex_map_location_town_area_glow", WorldMapLocations::TownMapZoneLocation));
    locations.push_back(changeMapZone(2, MapZones::ArenaZone, {85, 163}, "tex_map_location_arena_area",
                                      "tex_map_location_arena_area_glow", WorldMapLocations::ArenaMapZoneLocation));
    locations.push_back(launchTicker(3, {158, 371}, "tex_map_location_tavern", "tex_map_location_tavern_glow",
                                     WorldMapLocations::TavernLocation));
    loadActivateSound("sfx_go_to_world", "through_the_woods");
    Asset<Texture2D> background = AssetRepository::get<Texture2D>("tex_map_background");
    return onPointer<MapZone>(new MapZone(locations, background, MapZones::WorldZone, kMapMusic, "sfx_go_to_world"));
}
