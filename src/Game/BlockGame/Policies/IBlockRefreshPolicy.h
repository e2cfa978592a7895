/*
 * Gives refresh policies a base in which each game event does nothing until overridden. The turn
 * policy is handed over at construction and can be read back through the getter, but not replaced.
 */
#pragma once
// Adds blocks to the board during play; takes the two-finger swipe.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/GameOverState.h"

class BlockGameData;
class BlockGameView;
class ISerializer;
class ITurnPolicy;
class MatchedBlocks;

class IBlockRefreshPolicy : public onSmartObject
{
public:
    explicit IBlockRefreshPolicy(onPointer<ITurnPolicy> turn);
    ~IBlockRefreshPolicy() override;

    onPointer<ITurnPolicy> const& getTurnPolicy() const { return mTurnPolicy; }

    virtual void startGame(onPointer<BlockGameData>, onPointer<BlockGameView>) {}
    virtual void tick(float, onPointer<BlockGameData>, onPointer<BlockGameView>) {}
    virtual void notifyOfOrientation(UIDeviceOrientation, onPointer<BlockGameData>) {}
    virtual void onBlocksCleared(MatchedBlocks const&) {}
    virtual void swipedPartialBlockDistance(float, onPointer<BlockGameData>, onPointer<BlockGameView>) {}
    virtual void serialize(ISerializer*) {}
    virtual void onLevelUp(unsigned int) {}
    // Carries out a refresh of the board; tick and the swipe are the places to decide that one is
    // due.
    virtual void nviRefreshBlocks(onPointer<BlockGameData>, onPointer<BlockGameView>) {}

private:
    onPointer<ITurnPolicy> mTurnPolicy;
};

// Inherits the constructor and the empty events, so the board gets no new blocks from it.
class NoRefreshRefreshPolicy : public IBlockRefreshPolicy
{
public:
    using IBlockRefreshPolicy::IBlockRefreshPolicy;
};
