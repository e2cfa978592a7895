/*
 * Obliges an implementation to fill the board through startGame. The later events, ticks and
 * cleared blocks, are ignored unless overridden.
 */
#pragma once
// Fills the board when a game starts.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockInstanceDescriptor.h"

#include <vector>

class BlockGameData;
class BlockGameView;

class IGridSetupPolicy : public onSmartObject
{
public:
    virtual void startGame(onPointer<BlockGameData> data, onPointer<BlockGameView> view) = 0;
    virtual void tick(float, onPointer<BlockGameData>) {}
    virtual void onBlocksCleared(std::vector<BlockInstanceDescriptor> const&) {}
};
