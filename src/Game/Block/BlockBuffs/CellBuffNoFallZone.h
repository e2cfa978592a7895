#pragma once
// STAND-IN: replaced by the class powers.
// Stops blocks from falling through its cell for a while. Stand-in until the class powers are
// built: keeps its settings.

#include "Common/onPointer.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

#include <vector>

class CellBuffNoFallZone : public IBlockGameBuff
{
public:
    explicit CellBuffNoFallZone(float duration) : mDuration(duration) {}

    // A buff given to the blocks the zone held up when it ends.
    void addBuffThatAppliesToBlockedBlocksWhenDeactivated(onPointer<IBlockGameBuff> buff)
    {
        mBuffsForBlockedBlocks.push_back(buff);
    }

    float getDuration() const { return mDuration; }
    std::vector<onPointer<IBlockGameBuff>> const& getBuffsForBlockedBlocks() const { return mBuffsForBlockedBlocks; }

private:
    float mDuration;
    std::vector<onPointer<IBlockGameBuff>> mBuffsForBlockedBlocks;
};
