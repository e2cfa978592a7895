/*
 * Claims blocks for one match of a step by stamping the match's index on each unclaimed block and
 * recording its cell and type.
 */
#include "Game/Block/BlockInstanceMatch.h"

#include "Game/Block/BlockInstance.h"
#include "Game/BlockGame/BlockGameData.h"

void BlockInstanceMatch::populateFrom(std::vector<onVector2> const& positions,
                                      std::vector<BlockInstance*> const& blocks, BlockGameData* data)
{
    // The lists run in parallel, so the shorter one ends the walk and a surplus entry is ignored.
    for (std::size_t i = 0; i < positions.size() && i < blocks.size(); ++i) {
        BlockInstance* block = blocks[i];
        if (block->getMatchIndex() != BlockInstance::kNoMatch)
            continue;
        block->setMatchIndex(mMatchIndex);
        int const column = static_cast<int>(positions[i].x);
        int const row = static_cast<int>(positions[i].y);
        mMembers.emplace_back(static_cast<unsigned int>(column), static_cast<unsigned int>(row),
                              data->getBlockTypeAtLocation(column, row), 1.0f, -1.0f);
    }
}
