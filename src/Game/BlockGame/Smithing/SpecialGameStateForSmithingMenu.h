#pragma once
// A Smith game as its paused page and game-over screens see it: copies of the block set and of
// the collected and required resources, and counted pointers to the live turn policy, game-over
// policy and board data (kept alive by the snapshot after the game itself is gone). One owner
// at a time: the screen that takes it over deletes it with itself.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"
#include "Game/Character/ResourceInventory.h"

#include <vector>

class BlockData;
class SmithingGameTurnPolicy;

class SpecialGameStateForSmithingMenu : public onSmartObject
{
public:
    SpecialGameStateForSmithingMenu();
    ~SpecialGameStateForSmithingMenu() override;

    std::vector<onPointer<BlockData const>> mBlockSet;
    ResourceInventory mCollectedResources;
    ResourceInventory mGoalResources;
    onPointer<SmithingGameTurnPolicy> mSmithingTurnPolicy;
    onPointer<TimeAndTopOptionsGameOver> mGameOverPolicy;
    onPointer<BlockGameData> mBlockGameData;
};

// The Smith's progress over the required block types of a snapshot: the required types in
// set order, the sum of the requirements, and the sum of the collected amounts each capped at
// its requirement (whole numbers throughout).
struct SmithingProgress
{
    std::vector<onPointer<BlockData const>> resourcesNeeded;
    unsigned int totalNumBlocksNeededOut = 0;
    unsigned int blocksCountingTowardsPercentage = 0;

    static SmithingProgress scan(SpecialGameStateForSmithingMenu const& state);
    // The integer part of counted / needed x 100 in floats; 0 when nothing is needed.
    int percentComplete() const;
};
