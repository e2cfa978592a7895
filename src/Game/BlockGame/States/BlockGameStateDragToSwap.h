#pragma once
// The illusionist's mini-game: the player carries any block freely and drops it on another to
// swap the two; a pending board refresh is still carried out. At the end every block in play
// gets the illusionist's chain-length buff.

#include "Game/BlockGame/States/IBlockGameStateMiniGame.h"

class BlockGameStateDragToSwap : public IBlockGameStateMiniGame
{
public:
    ON_DECLARE_RTTI

    BlockGameStateDragToSwap(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data);
    explicit BlockGameStateDragToSwap(ISerializer* s) : IBlockGameStateMiniGame(s) {}

    onPointer<IBlockGameController> createController() const override;

protected:
    void nviTickPlaying(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) override;
    void nviOnActivated(onPointer<BlockGameView> view) override;
    void nviOnDeactivated(onPointer<BlockGameView> view) override;
};
