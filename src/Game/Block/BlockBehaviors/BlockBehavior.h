#pragma once
// STAND-IN: replaced by the class powers.
// A pop behaviour of a block type, with the filter that picks the blocks it acts on.
// Stand-in until the class powers are built: keeps its filter; running it does nothing yet.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BehaviorFilters/BlockBehaviorFilter.h"

class MatchedBlocks;
class BlockGameData;
class BlockGameView;
class CharacterDescriptor;

class BlockBehavior : public onSmartObject
{
public:
    BlockBehavior() = default;
    explicit BlockBehavior(onPointer<BlockBehaviorFilter> filter) : mFilter(filter) {}

    // Runs the behaviour for the block popped at (column, row) with the block level.
    virtual void execute(MatchedBlocks&, onPointer<BlockGameData>, onPointer<BlockGameView>, int, int,
                         onPointer<CharacterDescriptor>, int) const
    {}

    onPointer<BlockBehaviorFilter> const& getFilter() const { return mFilter; }

private:
    onPointer<BlockBehaviorFilter> mFilter;
};
