#pragma once
// The snapshot of a Tower game that its paused page and game-over screens read: the game's block
// types, the moves allowed and left at the moment it was taken, and the turn policy (whose
// magicbook the screens name). One holder at a time; its counted pointer keeps the turn policy,
// and through it the magicbook's history, alive after the game itself is gone.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockData.h"

#include <vector>

class AlchemyGameTurnPolicy;

class SpecialGameStateForAlchemyMenu : public onSmartObject
{
public:
    SpecialGameStateForAlchemyMenu(std::vector<onPointer<BlockData const>> blockSet, int totalTurns, int turnsLeft,
                                   onPointer<AlchemyGameTurnPolicy> turnPolicy)
        : mBlockSet(std::move(blockSet)), mTotalTurns(totalTurns), mTurnsLeft(turnsLeft),
          mAlchemyTurnPolicy(std::move(turnPolicy))
    {}

    std::vector<onPointer<BlockData const>> mBlockSet;
    int mTotalTurns;
    int mTurnsLeft;
    onPointer<AlchemyGameTurnPolicy> mAlchemyTurnPolicy;
};
