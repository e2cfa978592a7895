#pragma once
// Multiplies its block's pop multiplier by a fixed amount at every pop while its time lasts. It
// draws nothing. Only saved games bring it: it is made by its loader and by copying.

#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

#include <string>

class BlockBuffScaleBlockMultiplier : public IBlockGameBuff
{
public:
    ON_DECLARE_RTTI

    // Reads "amount", "icon", "remaining", "full_duration"; a missing amount leaves the multiplier
    // as it is (1), missing times end the buff at its first tick.
    explicit BlockBuffScaleBlockMultiplier(ISerializer* serializer);
    explicit BlockBuffScaleBlockMultiplier(BlockBuffScaleBlockMultiplier const* other);

    void renderBefore(onPointer<BlockGameView>, int, int) override;
    void renderAfter(onPointer<BlockGameView>, int, int) override;
    bool applyOnBlockPopped(onPointer<BlockGameData> data, BlockInstanceDescriptor& popped,
                            MatchedBlocks& matches) override;
    bool tick(float dt, onPointer<BlockGameData> data, int column, int row) override;
    void serialize(ISerializer* serializer) override;
    void onBuffReapplied(onPointer<BlockGameData>, int, int) override;
    void onActivated(onPointer<BlockGameData>, int, int) override;
    void onDeactivated(onPointer<BlockGameData>, int, int) override;
    IBlockGameBuff* clone() const override { return new BlockBuffScaleBlockMultiplier(this); }

    float getAmount() const { return mAmount; }
    float getRemaining() const { return mRemaining; }
    float getFullDuration() const { return mFullDuration; }
    std::string const& getIcon() const { return mIcon; }

private:
    float mAmount = 1.0f;
    float mRemaining = 0.0f;
    std::string mIcon;
    float mFullDuration = 0.0f;
};
