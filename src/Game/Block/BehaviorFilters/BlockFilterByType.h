#pragma once
// Every in-play block of the non-wild types matched with the popped block: type after type,
// column by column from the left, top to bottom within a column.

#include "Game/Block/BehaviorFilters/BlockBehaviorFilter.h"

class BlockFilterByType : public BlockBehaviorFilter
{
public:
    BlockFilterByType() = default;

    void nviFilterAffectedBlocks(MatchedBlocks& matches, onPointer<BlockGameData> data, int column, int row, int level,
                                 std::vector<BlockInstanceDescriptor>& affected) override;
};
