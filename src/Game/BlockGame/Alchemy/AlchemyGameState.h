#pragma once
// The Tower's entry into the game-state factory: createAlchemyGameState builds a running Tower
// game (the board view, then the model) for the magicbook its parameter pack names. The
// location screen starts it with the registrar's state id and game mode 5.

#include "Common/onPointer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class ComponentContainer;

onPointer<ComponentContainer> createAlchemyGameState(onPointer<ObjectFactory::IParameters> parameters);
OBJECT_FACTORY_DECLARE_REGISTRAR(createAlchemyGameState);

#include "Game/Accounts/Statistics.h"

namespace AlchemyGameState {
constexpr int kGameMode = 5;
constexpr char const* kStatisticsRecord = "alchemy";
constexpr char const* kGameMusic = "KX Alchemy Game Loop";
constexpr float kBoardX = 15.0f;
constexpr float kBoardY = 127.0f;
constexpr int kBlockSize = 46;
constexpr int kBlockSpacing = 2;
// The local account's "alchemy" record; where no account exists (tools, tests) one kept for
// the process.
Statistics::Game& statistics();
} // namespace AlchemyGameState
