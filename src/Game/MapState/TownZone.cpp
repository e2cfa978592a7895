/*
 * Builds the town zone from scratch on each call. The textures are declared before the locations
 * ask for them by name, then the visit is counted, the six locations are made, the entry sound is
 * loaded and the zone is put together from these parts. Asset names tie the steps together: a name
 * handed to a location or to the zone has to be one that was declared or loaded here.
 */
#include "Game/MapState/TownZone.h"

#include "Assets/AssetRepository.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/MainMenu/Store/StoreItemMenu.h"
#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapZone.h"
#include "Game/MapState/MapZoneBuilding.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Graphics/OpenGL/Texture2D.h"

using namespace MapZoneBuilding;

void installTownAssetPack()
{
    installAssetPack({
        {"tex_town_map_background", "map_background.png"},
        {"tex_button", "ZozivAzuroMapButton.png"},
        {"tex_button_glow", "ZozivAzuroMapButtonGlow.png"},
        {"tex_map_location_back_to_world", "town_map_location_world.png"},
        {"tex_map_location_back_to_world_glow", "town_map_location_world_glow.png"},
        {"tex_map_location_alchemy", "map_location_alchemy_normal.png"},
        {"tex_map_location_alchemy_glow", "map_location_alchemy_normal_glow.png"},
        {"tex_map_location_smith", "map_location_smith_normal.png"},
        {"tex_map_location_smith_glow", "map_location_smith_normal_glow.png"},
        {"tex_map_location_mine", "map_location_mine_normal.png"},
        {"tex_map_location_mine_glow", "map_location_mine_normal_glow.png"},
        {"tex_map_location_store", "map_location_store_normal.png"},
        {"tex_map_location_store_glow", "map_location_store_normal_glow.png"},
    });
}

onPointer<MapZone> createTownMapState()
{
    installTownAssetPack();
    countVisit(&Statistics::mTownMapLaunches);
    MapZone::LocationList locations;
    // The index given to each location is also its place in the list, from 0 for the store to 5
    // for the way back. The zone works with list indices and saves one for the active location, so
    // inserting or reordering entries changes what an existing save points to. The screens are
    // constructed now, together with the zone, not when a location is tapped.
    locations.push_back(launchView(ns::make<StoreItemMenu>(), 0, {218, 142}, "tex_map_location_store",
                                   "tex_map_location_store_glow", TownMapLocations::Store));
    locations.push_back(launchView(ns::make<MarathonStartupView>(), 1, {60, 43}, "tex_map_location_mine",
                                   "tex_map_location_mine_glow", TownMapLocations::MiningDetails));
    locations.push_back(launchView(ns::make<SmithingStartupView>(), 2, {25, 200}, "tex_map_location_smith",
                                   "tex_map_location_smith_glow", TownMapLocations::SmithDetails));
    locations.push_back(launchView(ns::make<AlchemyStartupView>(), 3, {208, 312}, "tex_map_location_alchemy",
                                   "tex_map_location_alchemy_glow", TownMapLocations::AlchemyDetails));
    locations.push_back(launchMainMenu(4, {170, 4}, "tex_button", "tex_button_glow"));
    locations.push_back(changeMapZone(5, MapZones::WorldZone, {5, 361}, "tex_map_location_back_to_world",
                                      "tex_map_location_back_to_world_glow", TownMapLocations::BackToWorld));
    // The zone receives the same asset name below, so the two strings have to change together.
    loadActivateSound("sfx_go_to_town", "into_the_town");
    Asset<Texture2D> background = AssetRepository::get<Texture2D>("tex_town_map_background");
    return onPointer<MapZone>(new MapZone(locations, background, MapZones::TownZone, kMapMusic, "sfx_go_to_town"));
}
