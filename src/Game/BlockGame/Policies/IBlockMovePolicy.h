/*
 * Requires a single answer from an implementation, whether blocks move horizontally. The game
 * events have empty default bodies, so a policy overrides just the ones it needs to follow.
 */
#pragma once
// Says along which axis blocks move.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/BlockGame/GameOverState.h"

#include <vector>

class BlockGameData;

class IBlockMovePolicy : public onSmartObject
{
public:
    virtual void startGame(onPointer<BlockGameData>) {}
    virtual void tick(float, onPointer<BlockGameData>) {}
    virtual void onBlocksCleared(std::vector<BlockInstanceDescriptor> const&) {}
    virtual bool blocksMoveHorizontalInPlane() const = 0;
    virtual void notifyOfOrientation(UIDeviceOrientation) {}
};
