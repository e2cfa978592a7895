#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

// Applies a buff to the cells the filter picks.
class BehaviorSetCellBuff : public BlockBehavior
{
public:
    BehaviorSetCellBuff(onPointer<BlockBehaviorFilter> filter, onPointer<IBlockGameBuff> const& buff)
        : BlockBehavior(filter), mBuff(buff)
    {}
    onPointer<IBlockGameBuff> const& getBuff() const { return mBuff; }

private:
    onPointer<IBlockGameBuff> mBuff;
};
