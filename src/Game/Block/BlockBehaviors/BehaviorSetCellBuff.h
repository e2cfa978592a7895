#pragma once
// Puts a copy of its prototype buff on every cell the filter picks (a cell already holding a buff
// of that class restarts it instead).

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

class BehaviorSetCellBuff : public BlockBehavior
{
public:
    BehaviorSetCellBuff(onPointer<BlockBehaviorFilter> filter, onPointer<IBlockGameBuff> const& buff)
        : BlockBehavior(filter), mCellBuff(buff)
    {}

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

    onPointer<IBlockGameBuff> const& getBuff() const { return mCellBuff; }

private:
    onPointer<IBlockGameBuff> mCellBuff;
};
