#pragma once
// The last state: shows the turn policy's game-over text and, once the view is quiet, hands the
// result to the turn policy's end-of-game handling. No touches reach the board.

#include "Game/BlockGame/States/IBlockGameState.h"

class BlockGameStateOutro : public IBlockGameState
{
public:
    ON_DECLARE_RTTI

    BlockGameStateOutro(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data, GameOverState state);
    explicit BlockGameStateOutro(ISerializer* s) { serialize(s); }

    void tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) override;
    void onStateActivated(onPointer<BlockGameView> view) override;
    void onStateDeactivated(onPointer<BlockGameView>) override {}
    void immediatelyEndGame() override {}
    void updateBlockStates(float, onPointer<BlockGameView>, onPointer<CharacterDescriptor>) override {}
    bool allowInput() const override { return false; }
    void serialize(ISerializer* s) override;
    onPointer<IBlockGameController> createController() const override;
    void nviOnStateDeserialized(onPointer<BlockGameView>) override {}

    GameOverState getGameOverState() const { return mGameOverState; }
    bool hasHandedOver() const { return mHandedOver; }

private:
    GameOverState mGameOverState = kGameNotOver;
    // The shell stops ticking after the hand-over; this keeps a further tick from ending twice.
    bool mHandedOver = false;
};
