#pragma once
// The popped cell and the cells along the line or lines of its match: a line opens when any
// matched block of the step lies next to the popped cell along it. The walks stop at the grid's
// edge or at the first cell closed to blocks.

#include "Game/Block/BehaviorFilters/BlockBehaviorFilter.h"
#include "Math/onVector2.h"

class BlockFilterByMatchDirection : public BlockBehaviorFilter
{
public:
    // True takes every cell reached; false leaves out empty cells and blocks not in play (the
    // walk still passes over them).
    explicit BlockFilterByMatchDirection(bool includeEmptyCells) : mIncludeEmptyCells(includeEmptyCells) {}
    bool includesEmptyCells() const { return mIncludeEmptyCells; }

    void nviFilterAffectedBlocks(MatchedBlocks& matches, onPointer<BlockGameData> data, int column, int row, int level,
                                 std::vector<BlockInstanceDescriptor>& affected) override;

private:
    void addIfNotPopping(std::vector<BlockInstanceDescriptor>& affected, onVector2 const& cell,
                         BlockGameData& data) const;
    void addBlocksInDirectionIfNotPopping(onVector2 const& from, onVector2 const& direction,
                                          std::vector<BlockInstanceDescriptor>& affected, BlockGameData& data);

    bool mIncludeEmptyCells;
};
