#pragma once
// The world map game state: createMapState plays the map music and builds a container with
// the map model (its three zones: town 0, arena 1, world 2), view and touch controller, shows
// the zone of its parameters (the world without one), applies their locations switch and
// activates their location. Registered as "createMapState"; runs in game mode 2.

#include "Common/onPointer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

#include <vector>

class ComponentContainer;
class MapZoneFactoryWrapper;

onPointer<ComponentContainer> createMapState(onPointer<ObjectFactory::IParameters> parameters);
OBJECT_FACTORY_DECLARE_REGISTRAR(createMapState);

// The zone list of the map state, in its saved order.
std::vector<onPointer<MapZoneFactoryWrapper>> createMapZoneList();
