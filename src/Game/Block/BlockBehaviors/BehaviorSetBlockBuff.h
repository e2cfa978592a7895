#pragma once
// Puts a copy of its prototype buff on the block of every cell the filter picks (a block already
// holding a buff of that class restarts it instead).

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

class BehaviorSetBlockBuff : public BlockBehavior
{
public:
    BehaviorSetBlockBuff(onPointer<BlockBehaviorFilter> filter, onPointer<IBlockGameBuff> const& buff)
        : BlockBehavior(filter), mBlockBuff(buff)
    {}

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

    onPointer<IBlockGameBuff> const& getBuff() const { return mBlockBuff; }

private:
    onPointer<IBlockGameBuff> mBlockBuff;
};
