/*
 * Obliges an implementation to supply the per-frame step that moves blocks. Start, clearing and
 * orientation events are optional and do nothing by default.
 */
#pragma once
// Lets blocks fall into emptied cells.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/GameOverState.h"

class BlockGameData;
class BlockGameView;
class MatchedBlocks;

class IGridCollapsePolicy : public onSmartObject
{
public:
    virtual void startGame(onPointer<BlockGameData>) {}
    virtual void tick(float dt, onPointer<BlockGameData> data, onPointer<BlockGameView> view) = 0;
    virtual void onBlocksCleared(MatchedBlocks const&) {}
    virtual void notifyOfOrientation(UIDeviceOrientation) {}
};
