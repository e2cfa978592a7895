#pragma once
// The ten policies that make a game mode, always in this order.

#include "Common/onPointer.h"
#include "Game/BlockGame/Policies/IBlockMovePolicy.h"
#include "Game/BlockGame/Policies/IBlockRefreshPolicy.h"
#include "Game/BlockGame/Policies/IEquipmentPolicy.h"
#include "Game/BlockGame/Policies/IGameOverPolicy.h"
#include "Game/BlockGame/Policies/IGridCollapsePolicy.h"
#include "Game/BlockGame/Policies/IGridSetupPolicy.h"
#include "Game/BlockGame/Policies/IOrientationPolicy.h"
#include "Game/BlockGame/Policies/IRecordPolicy.h"
#include "Game/BlockGame/Policies/IScorePolicy.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"

struct BlockGameModelPolicies
{
    onPointer<IGridSetupPolicy> mSetup;
    onPointer<ITurnPolicy> mTurn;
    onPointer<IBlockRefreshPolicy> mRefresh;
    onPointer<IGameOverPolicy> mGameOver;
    onPointer<IGridCollapsePolicy> mCollapse;
    onPointer<IBlockMovePolicy> mMove;
    onPointer<IOrientationPolicy> mOrientation;
    onPointer<IEquipmentPolicy> mEquipment;
    onPointer<IScorePolicy> mScore;
    onPointer<IRecordPolicy> mRecord;

    // The game-over check: the turn policy's special end when there is one, else the policy's.
    GameOverState checkGameOver(onPointer<BlockGameData> const& data) const
    {
        GameOverState state = mTurn ? mTurn->isSpecialGameOver(data) : kGameNotOver;
        if (state == kGameNotOver && mGameOver)
            state = mGameOver->nviIsGameOver(data);
        return state;
    }

    // Tells the policies of cleared matches, in the order the rules need: score, turn, refresh,
    // game over, collapse, record.
    void notifyBlocksCleared(MatchedBlocks const& matched, onPointer<BlockGameData> const& data,
                             onPointer<BlockGameView> const& view) const;
};
