/*
 * Runs a pop behaviour in two stages, first the filter's pick and then the subclass's action.
 */
#include "Game/Block/BlockBehaviors/BlockBehavior.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/Character/CharacterDescriptor.h"

void BlockBehavior::execute(MatchedBlocks& matches, onPointer<BlockGameData> data, onPointer<BlockGameView> view,
                            int column, int row, onPointer<CharacterDescriptor> character, int level) const
{
    // The grid test guards the block read after it.
    if (data && data->isBlockCoordinateInGrid(column, row) &&
        data->getBlockAtLocation(column, row).isIgnoringBlockBehavior())
        return;
    std::vector<BlockInstanceDescriptor> affected;
    if (mFilter)
        mFilter->nviFilterAffectedBlocks(matches, data, column, row, level, affected);
    // Without a filter the list is empty and the action still runs, as BehaviorStopTime needs.
    onExecute(matches, affected, data, view, column, row, character, level);
}
