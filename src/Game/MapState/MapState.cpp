/*
 * Puts the map state together in a fixed order. The model builds its first zone in its
 * constructor, joins the container with the view and the controller, and then gets the locations
 * switch and the location to activate. Model and view find each other through their common parent,
 * so both must be in this container. The container has no parent yet, so a location's screen asked
 * for here waits in the zone.
 */
#include "Game/MapState/MapState.h"

#include "Audio/AQWrapper.h"
#include "Game/MapState/ArenaZone.h"
#include "Game/MapState/MapController.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapParameters.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZoneBuilding.h"
#include "Game/MapState/MapZoneFactoryWrapper.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownZone.h"
#include "Game/MapState/WorldZone.h"
#include "GameComponent/ComponentContainer.h"

// MapModel saves a position in this list, so a change of order would make saved data open another
// zone: a saved 2 means the world.
std::vector<onPointer<MapZoneFactoryWrapper>> createMapZoneList()
{
    std::vector<onPointer<MapZoneFactoryWrapper>> zones;
    zones.reserve(3);
    zones.push_back(
        onPointer<MapZoneFactoryWrapper>(new MapZoneFactoryWrapper(&createTownMapState, MapZones::TownZone)));
    zones.push_back(
        onPointer<MapZoneFactoryWrapper>(new MapZoneFactoryWrapper(&createArenaMapState, MapZones::ArenaZone)));
    zones.push_back(
        onPointer<MapZoneFactoryWrapper>(new MapZoneFactoryWrapper(&createWorldMapState, MapZones::WorldZone)));
    return zones;
}

onPointer<ComponentContainer> createMapState(onPointer<ObjectFactory::IParameters> parameters)
{
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->playStream(MapZoneBuilding::kMapMusic);
    onPointer<ComponentContainer> state(new ComponentContainer);
    onPointer<MapParameters> map(parameters);
    onRetainedPtr<NSString> const zone = map && map->mZoneName ? map->mZoneName : MapZones::WorldZone;
    // The model records the name of the zone it builds (an unknown name shows the world).
    onPointer<MapModel> model(new MapModel(createMapZoneList(), zone));
    state->addComponent(onPointer<IGameComponent>(model));
    state->addComponent(onPointer<IGameComponent>(new MapView));
    state->addComponent(onPointer<IGameComponent>(new MapController));
    if (map) {
        model->enableAllLocations(map->mEnableAllLocations);
        // The zone is normally built already, so this only activates the location. An unknown zone
        // name fails its lookup again and the location is sought in the world.
        model->activateZoneLocationNamed(zone, map->mLocationName, map->mEnableBackButton);
    }
    return state;
}

OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createMapState, MapParameters);
