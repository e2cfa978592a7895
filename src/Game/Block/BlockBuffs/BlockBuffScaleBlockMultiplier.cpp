/*
 * Scales the pop multiplier of its block for a limited time. Ticks count the remaining time down,
 * pops apply the amount without using the buff up, and re-applying restarts the countdown from the
 * full duration.
 */
#include "Game/Block/BlockBuffs/BlockBuffScaleBlockMultiplier.h"

#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Kernel/IO/ISerializer.h"

#include <cmath>

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockBuffScaleBlockMultiplier, IBlockGameBuff);

BlockBuffScaleBlockMultiplier::BlockBuffScaleBlockMultiplier(ISerializer* serializer) { serialize(serializer); }

BlockBuffScaleBlockMultiplier::BlockBuffScaleBlockMultiplier(BlockBuffScaleBlockMultiplier const* other)
    : IBlockGameBuff(other), mAmount(other->mAmount), mRemaining(other->mRemaining), mIcon(other->mIcon),
      mFullDuration(other->mFullDuration)
{}

bool BlockBuffScaleBlockMultiplier::applyOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor& popped,
                                                       MatchedBlocks&)
{
    // Works in place, so it stacks with factors already applied: a multiplier of 2 and an amount
    // of 1.5 give 3.
    popped.mPopMultiplier *= mAmount;
    return true;
}

bool BlockBuffScaleBlockMultiplier::tick(float dt, onPointer<BlockGameData>, int, int)
{
    mRemaining -= dt;
    // Exactly zero counts as ended, so a buff with no time left goes at its first tick.
    return mRemaining <= 0.0f;
}

void BlockBuffScaleBlockMultiplier::serialize(ISerializer* serializer)
{
    serializer->io("amount", mAmount);
    serializer->io("icon", mIcon);
    serializer->io("remaining", mRemaining);
    serializer->io("full_duration", mFullDuration);
    serializeBaseFields(serializer);
    if (!serializer->isReading())
        return;
    // Damaged numbers: a neutral factor and an ended time.
    if (!std::isfinite(mAmount))
        mAmount = 1.0f;
    // NaN compares false with everything, so the test in tick would never end the buff.
    if (std::isnan(mRemaining))
        mRemaining = 0.0f;
    // Re-applying copies this value into the remaining time, so a NaN here would bring the same
    // trouble later.
    if (std::isnan(mFullDuration))
        mFullDuration = 0.0f;
}

void BlockBuffScaleBlockMultiplier::renderBefore(onPointer<BlockGameView>, int, int) {}

void BlockBuffScaleBlockMultiplier::renderAfter(onPointer<BlockGameView>, int, int) {}

// Restarts the time instead of adding to it: 2 s left of 10 s becomes 10 s, not 12 s. The amount
// stays that of the held buff.
void BlockBuffScaleBlockMultiplier::onBuffReapplied(onPointer<BlockGameData>, int, int) { mRemaining = mFullDuration; }

void BlockBuffScaleBlockMultiplier::onActivated(onPointer<BlockGameData>, int, int) {}

void BlockBuffScaleBlockMultiplier::onDeactivated(onPointer<BlockGameData>, int, int) {}
