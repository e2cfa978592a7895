#pragma once
// Picks the blocks a pop behaviour acts on, from the step's matches and the popped cell. Filters
// hold no game state and are never saved; the block catalogue rebuilds them with each wiring.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockInstanceDescriptor.h"

#include <vector>

class BlockData;
class BlockGameData;
class MatchedBlocks;

class BlockBehaviorFilter : public onSmartObject
{
public:
    // Appends the affected blocks of the block popped at (column, row) to `affected`.
    virtual void nviFilterAffectedBlocks(MatchedBlocks& matches, onPointer<BlockGameData> data, int column, int row,
                                         int level, std::vector<BlockInstanceDescriptor>& affected) = 0;

    // The non-wild block types of every match holding the cell (column, row), each once, in order
    // of first appearance (match order, then member order).
    static void getBlockTypesInMatchesWithInstigator(MatchedBlocks& matches, int column, int row,
                                                     std::vector<onPointer<BlockData const>>& types);
};
