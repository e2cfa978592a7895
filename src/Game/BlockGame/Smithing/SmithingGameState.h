#pragma once
// The Smith's entry into the game-state factory: createSmithingGameState builds a running Smith
// (its board view first, its model second) from a SmithingStateParameters pack, and is
// registered as "createSmithingGameState". The mode's number for the front controller is 4.

#include "Common/onPointer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class ComponentContainer;

inline constexpr int kSmithingGameMode = 4;

// Null (no game; a restore then falls back to the map) when the pack is not a Smith pack, has
// no blueprint (one no longer in the catalogue), names a weapon id that is not a class block, or
// there is no block catalogue.
onPointer<ComponentContainer> createSmithingGameState(onPointer<ObjectFactory::IParameters> parameters);
OBJECT_FACTORY_DECLARE_REGISTRAR(createSmithingGameState);
