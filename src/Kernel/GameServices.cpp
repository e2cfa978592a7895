/*
 * Falls back to a default object when nothing is installed, so callers such as Game need no null
 * test.
 */
#include "Kernel/GameServices.h"

#include "GameComponent/ComponentContainer.h"

namespace {

GameServices cgDefaultServices;
GameServices* cgInstalledServices = nullptr;

} // namespace

onPointer<IGameComponent> GameServices::wrapNewState(onPointer<ComponentContainer> state)
{
    // Unwrapped, the state itself is the component Game adds.
    return onPointer<IGameComponent>(state);
}

GameServices& GameServices::current() { return cgInstalledServices ? *cgInstalledServices : cgDefaultServices; }

void GameServices::install(GameServices* services) { cgInstalledServices = services; }
