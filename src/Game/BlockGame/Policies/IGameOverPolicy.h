/*
 * Leaves one decision to each implementation: the game-over state computed from the board data.
 * The other events are optional, and refreshes are allowed unless a policy overrides that answer.
 */
#pragma once
// Decides when a game is lost.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/GameOverState.h"

class BlockGameData;
class BlockGameView;
class ISerializer;
class MatchedBlocks;

class IGameOverPolicy : public onSmartObject
{
public:
    virtual void startGame(onPointer<BlockGameData>) {}
    virtual void tick(float, onPointer<BlockGameData>, onPointer<BlockGameView>) {}
    virtual void onBlocksCleared(MatchedBlocks const&) {}
    virtual bool areRefreshesAllowed(onPointer<BlockGameData>) const { return true; }
    virtual void serialize(ISerializer*) {}
    virtual void notifyOfOrientation(UIDeviceOrientation) {}
    virtual GameOverState nviIsGameOver(onPointer<BlockGameData> data) = 0;
};
