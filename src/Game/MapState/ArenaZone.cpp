/*
 * Registers the arena's image files under asset names and builds the zone from them. Each location
 * gets an index, a position, a normal and a glow image and an action, and the collected list goes
 * to the new MapZone together with the background and the music. createArenaMapState installs the
 * pack itself, so a caller need not do so first.
 */
#include "Game/MapState/ArenaZone.h"

#include "Assets/AssetRepository.h"
#include "Game/Help/HelpMenu.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaAdvertisements.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaRecordsHallChoicesView.h"
#include "Game/MapState/ArenaMapLocations.h"
#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapZone.h"
#include "Game/MapState/MapZoneBuilding.h"
#include "Game/MapState/MapZones.h"
#include "Graphics/OpenGL/Texture2D.h"

using namespace MapZoneBuilding;

// The names on the left are the keys that createArenaMapState passes to its locations and
// background, so renaming one here means renaming it there too.
void installArenaAssetPack()
{
    // The way back shares its asset names with the town's and points them at its own files.
    installAssetPack({
        {"tex_arena_map_background", "map_background_arena.png"},
        {"tex_button", "ZozivAzuroMapButton.png"},
        {"tex_button_glow", "ZozivAzuroMapButtonGlow.png"},
        {"tex_map_location_arena_ghost", "map_location_arena_ghost.png"},
        {"tex_map_location_arena_ghost_glow", "map_location_arena_ghost_glow.png"},
        {"tex_map_location_arena_duel", "map_location_arena_duel.png"},
        {"tex_map_location_arena_duel_glow", "map_location_arena_duel_glow.png"},
        {"tex_map_location_arena_recordshall", "map_location_arena_recordshall.png"},
        {"tex_map_location_arena_recordshall_glow", "map_location_arena_recordshall_glow.png"},
        {"tex_map_location_back_to_world", "map_location_arena_world.png"},
        {"tex_map_location_back_to_world_glow", "map_location_arena_world_glow.png"},
        {"tex_map_location_training", "map_location_arena_training.png"},
        {"tex_map_location_training_glow", "map_location_arena_training_glow.png"},
    });
}

onPointer<MapZone> createArenaMapState()
{
    // Goes before the locations and the background, which refer to their images by these names; a
    // name shared with another zone has to point at the arena's file by then.
    installArenaAssetPack();
    countVisit(&Statistics::mArenaMapLaunches);
    MapZone::LocationList locations;
    // The number after the screen is the location's index, and the pair is the top-left corner of
    // its image, not its centre. With a 100 x 60 image, {52, 304} would put the centre, from which
    // the screen grows, at {102, 334}.
    locations.push_back(launchView(ns::make<CreateGhostArenaAdvertisement>(), 0, {52, 304},
                                   "tex_map_location_arena_ghost", "tex_map_location_arena_ghost_glow",
                                   ArenaMapLocations::ArenaGhost));
    locations.push_back(launchView(ns::make<DuelArenaAdvertisement>(), 1, {40, 165}, "tex_map_location_arena_duel",
                                   "tex_map_location_arena_duel_glow", ArenaMapLocations::ArenaDuel));
    locations.push_back(launchView(ns::make<ArenaRecordsHallChoicesView>(), 2, {169, 58},
                                   "tex_map_location_arena_recordshall", "tex_map_location_arena_recordshall_glow",
                                   ArenaMapLocations::ArenaRecordsHall));
    // Takes no name, since MapLocationLaunchMainMenu always calls itself "MainMenu".
    locations.push_back(launchMainMenu(3, {170, 4}, "tex_button", "tex_button_glow"));
    locations.push_back(changeMapZone(4, MapZones::WorldZone, {190, 331}, "tex_map_location_back_to_world",
                                      "tex_map_location_back_to_world_glow", ArenaMapLocations::BackToWorld));
    locations.push_back(launchView(HelpMenu::createAcademy(), 5, {173, 224}, "tex_map_location_training",
                                   "tex_map_location_training_glow", ArenaMapLocations::ArenaTraining));
    // The first argument is the same sound name that the MapZone constructor receives below, so
    // the two must be changed together.
    loadActivateSound("sfx_go_to_arena", "into_the_arena");
    Asset<Texture2D> background = AssetRepository::get<Texture2D>("tex_arena_map_background");
    return onPointer<MapZone>(new MapZone(locations, background, MapZones::ArenaZone, kMapMusic, "sfx_go_to_arena"));
}
