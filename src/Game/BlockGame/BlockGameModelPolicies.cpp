/*
 * Passes one set of cleared matches to six of the policies in turn, skipping those that are empty.
 * Setup, move, orientation and equipment are not told, and only the score policy receives the
 * view.
 */
#include "Game/BlockGame/BlockGameModelPolicies.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"

void BlockGameModelPolicies::notifyBlocksCleared(MatchedBlocks const& matched, onPointer<BlockGameData> const& data,
                                                 onPointer<BlockGameView> const& view) const
{
    if (mScore)
        mScore->onBlocksCleared(matched, data, view);
    if (mTurn)
        mTurn->onBlocksCleared(matched, data);
    if (mRefresh)
        mRefresh->onBlocksCleared(matched);
    if (mGameOver)
        mGameOver->onBlocksCleared(matched);
    if (mCollapse)
        mCollapse->onBlocksCleared(matched);
    if (mRecord)
        mRecord->onBlocksCleared(matched, data);
}
