#pragma once
// The Mine's entry in the game-state factory, registered as "createMarathonGameState": builds a
// running Mine from a MarathonGameParameters pack (the Mine screen's, or the empty pack a
// restore fills from the save). The state is a container holding the Mine's board view first
// and its model second; the container ticks, draws and saves them in that order, so a saved
// Mine stores the view's data before the model's.

#include "Common/onPointer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class ComponentContainer;

onPointer<ComponentContainer> createMarathonGameState(onPointer<ObjectFactory::IParameters> parameters);
OBJECT_FACTORY_DECLARE_REGISTRAR(createMarathonGameState);

// The Mine's game mode for the front controller.
constexpr int kMarathonGameMode = 3;
