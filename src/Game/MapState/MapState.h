#pragma once
// STAND-IN: replaced by the world map.
// The map state, as the screen flow starts it: createMapState builds a state holding the map
// model and a small stand-in view of the zone with two tappable locations, one that opens the
// main menu and one that shows a dialog. (Until the world map exists.)

#include "Common/onPointer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class ComponentContainer;

onPointer<ComponentContainer> createMapState(onPointer<ObjectFactory::IParameters> parameters);
OBJECT_FACTORY_DECLARE_REGISTRAR(createMapState);
