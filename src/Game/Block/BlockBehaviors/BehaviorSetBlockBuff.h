#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

// Applies a buff to the blocks the filter picks.
class BehaviorSetBlockBuff : public BlockBehavior
{
public:
    BehaviorSetBlockBuff(onPointer<BlockBehaviorFilter> filter, onPointer<IBlockGameBuff> const& buff)
        : BlockBehavior(filter), mBuff(buff)
    {}
    onPointer<IBlockGameBuff> const& getBuff() const { return mBuff; }

private:
    onPointer<IBlockGameBuff> mBuff;
};
