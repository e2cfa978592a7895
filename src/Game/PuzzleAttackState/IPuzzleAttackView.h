#pragma once
// What the puzzle-attack model tells every view of its state about popped blocks.

#include "Game/Character/CharacterTraits.h"
#include "Game/PuzzleAttackState/PuzzleAttackModelBlockTypes.h"
#include "GameComponent/IGameComponent.h"

#include <vector>

class IPuzzleAttackView : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    // Blocks popped during a turn: the acting character hit the receiving one.
    virtual void onBlocksPopped(CharacterTraits& acting, CharacterTraits& receiving,
                                std::vector<BlockDescriptorOld> const& popped) = 0;
    // Blocks popped between turns (refill cascades): no one is hit.
    virtual void onBlocksPopped(std::vector<BlockDescriptorOld> const& popped) = 0;
};
