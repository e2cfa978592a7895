// STAND-IN: replaced by the world map.
#include "Game/MapState/MapState.h"

#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapParameters.h"
#include "Game/MapState/MapStandInView.h"
#include "Game/MapState/MapZones.h"
#include "GameComponent/ComponentContainer.h"
#include "Platform/FrontController.h"

onPointer<ComponentContainer> createMapState(onPointer<ObjectFactory::IParameters> parameters)
{
    onPointer<MapParameters> map(parameters);
    onPointer<ComponentContainer> state(new ComponentContainer);
    onPointer<MapModel> model(new MapModel);
    onRetainedPtr<NSString> zone = map && map->mZoneName ? map->mZoneName : MapZones::WorldZone;
    model->activateZoneLocationNamed(zone, map ? map->mLocationName : nullptr, false);
    model->enableAllLocations(map ? map->mEnableAllLocations : true);
    FrontController::setMapZone(zone);
    state->addComponent(onPointer<IGameComponent>(model));
    state->addComponent(onPointer<IGameComponent>(new MapStandInView(model.get())));
    return state;
}

OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createMapState, MapParameters);
