/*
 * Rewrites the step's matches so that the blocks picked by the filter pop in a wave running out
 * from the popped cell. One pass over the list re-adds each block with a delay taken from its
 * distance, and notes whether the line ran along the row, the column or both. Those two flags then
 * decide which beams are shown. Without a view the pops are still set up, only the beams are left
 * out.
 */
#include "Game/Block/BlockBehaviors/BehaviorDreameaterPopped.h"

#include "Game/Block/BlockInstance.h"
#include "Game/Block/CustomBlockEffects/Dreameater/DreameaterEffect.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"

#include <cmath>

void BehaviorDreameaterPopped::onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                                         onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column,
                                         int row, onPointer<CharacterDescriptor>, int) const
{
    // Leaving here keeps the step's matches as they were, since they are erased only further down.
    if (!data || !data->isBlockCoordinateInGrid(column, row))
        return;
    // The filter has already filled `affected` from the matches, so erasing them next loses
    // nothing the loop needs.
    onPointer<BlockData const> const dreameater = data->getBlockTypeAtLocation(column, row);
    // The line replaces the step's matches: blocks matched elsewhere stay on the board.
    matches.eraseAllMatches();
    bool verticalSeen = false;
    bool horizontalSeen = false;
    for (BlockInstanceDescriptor const& entry : affected) {
        int const c = int(entry.mColumn);
        int const r = int(entry.mRow);
        if (!data->isBlockCoordinateInGrid(c, r) || data->isBlockEmpty(c, r))
            continue;
        // BlockBehavior::execute tests this flag first and returns before the filter or the action
        // runs.
        BlockInstance& block = data->getBlockAtLocation(c, r);
        // No dreameater on this line runs its power again.
        if (data->getBlockTypeAtLocation(c, r).get() == dreameater.get())
            block.setIsIgnoringBlockBehavior(true);
        // For a pop at (2, 3), the block at (5, 3) has dx 3 and dy 0, so it waits 3 ×
        // mPopDelayPerCell. The popped cell itself has distance 0 and no delay.
        float const dx = float(c - column);
        float const dy = float(r - row);
        float const distance = std::sqrt(dx * dx + dy * dy);
        matches.addBlock(
            BlockInstanceDescriptor(entry.mColumn, entry.mRow, entry.mBlockType, 1.0f, mPopDelayPerCell * distance),
            data->getChainLength(), -1);
        // The popped cell has both offsets at zero, so on its own it asks for no beam.
        if (dx != 0.0f)
            horizontalSeen = true;
        if (dy != 0.0f)
            verticalSeen = true;
    }
    if (!view)
        return;
    // From (2, 3) the vertical beam gets 2.5 and 4.5 cells, and the horizontal one 2.5 and 3.5.
    onVector2 const position = view->getGridCellStaticPosition(column, row);
    // Extents from the cell's centre to the edges of rows 1 and 7 and of columns 0 and 5.
    if (verticalSeen)
        view->addEffectComponent(new DreameaterEffect(position, view, DreameaterEffect::kVertical,
                                                      float(row - 1) + 0.5f, float(7 - row) + 0.5f, mEffectDuration),
                                 BlockGameView::kParticleLayerBoard);
    if (horizontalSeen)
        view->addEffectComponent(new DreameaterEffect(position, view, DreameaterEffect::kHorizontal,
                                                      float(column) + 0.5f, float(5 - column) + 0.5f, mEffectDuration),
                                 BlockGameView::kParticleLayerBoard);
}
