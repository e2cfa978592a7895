#pragma once
// What the Mine's paused page and game-over screen show, frozen when the page is made: the
// score as a whole number, the game's block types in set order, the resources collected so far
// (one amount per block type id), and counted pointers to the live turn policy and board data,
// which the paused page ends the game through and which outlive the game itself.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockData.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"

#include <vector>

class SpecialGameStateForMarathonMenu : public onSmartObject
{
public:
    unsigned int mScore = 0;
    std::vector<onPointer<BlockData const>> mBlockSet;
    std::vector<float> mCollectedResources;
    onPointer<MarathonTurnPolicy> mMarathonTurnPolicy;
    onPointer<BlockGameData> mBlockGameData;

    // The collected amount of a block type id as shown: the whole part, 0 for an unknown id.
    int collectedAmountOf(int blockTypeId) const
    {
        if (blockTypeId < 0 || std::size_t(blockTypeId) >= mCollectedResources.size())
            return 0;
        float const amount = mCollectedResources[std::size_t(blockTypeId)];
        return amount > 0.0f ? int(amount) : 0;
    }
};
