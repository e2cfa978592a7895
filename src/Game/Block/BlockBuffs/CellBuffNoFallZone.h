#pragma once
// The dreameater's cell buff: for a fixed time no block may fall into its cell or out of it.
// When the time is up it frees the cell and gives copies of the buffs it carries to the blocks
// held back behind it (the stack waiting to fall into the cell, nearest first).
//
// Its saved form holds "remaining" and "full_duration", and also the buffs it hands out
// ("hand_out_buffs"), so a restored zone still rewards the blocks it held.

#include "Common/onPointer.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

#include <vector>

class CellBuffNoFallZone : public IBlockGameBuff
{
public:
    ON_DECLARE_RTTI

    // A zone of the given seconds.
    explicit CellBuffNoFallZone(float duration);
    explicit CellBuffNoFallZone(ISerializer* serializer);
    explicit CellBuffNoFallZone(CellBuffNoFallZone const* other);

    // A buff whose copies go to the held-back blocks when the zone ends.
    void addBuffThatAppliesToBlockedBlocksWhenDeactivated(onPointer<IBlockGameBuff> buff);

    void renderBefore(onPointer<BlockGameView>, int, int) override;
    void renderAfter(onPointer<BlockGameView>, int, int) override;
    bool applyOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor&, MatchedBlocks&) override;
    bool tick(float dt, onPointer<BlockGameData> data, int column, int row) override;
    void serialize(ISerializer* serializer) override;
    void onBuffReapplied(onPointer<BlockGameData>, int, int) override;
    void onActivated(onPointer<BlockGameData> data, int column, int row) override;
    void onDeactivated(onPointer<BlockGameData> data, int column, int row) override;
    IBlockGameBuff* clone() const override { return new CellBuffNoFallZone(this); }

    float getDuration() const { return mFullDuration; }
    float getRemaining() const { return mRemaining; }
    bool isLockingAgain() const { return mLockAgain; }
    std::vector<onPointer<IBlockGameBuff>> const& getBuffsForBlockedBlocks() const { return mBuffsForBlockedBlocks; }

private:
    float mFullDuration = 0.0f;
    float mRemaining = 0.0f;
    // The next tick sets the cell's flags again (a restored zone).
    bool mLockAgain = false;
    std::vector<onPointer<IBlockGameBuff>> mBuffsForBlockedBlocks;
};
