#pragma once
// Base of the two class-power mini-games: raises the view's overlay to full, runs the play step
// while it is full, lowers it again and hands back to a fresh playing state. No policy ticks
// meanwhile. At the end the blocks resting above the cells the mini-game emptied get the chain
// mark (one collapse tick with those cells chain-causing). Raw frame time throughout.

#include "Game/BlockGame/States/IBlockGameState.h"
#include "Math/onVector2.h"

#include <vector>

class IBlockGameStateMiniGame : public IBlockGameState
{
public:
    ON_DECLARE_RTTI

    enum MiniGamePhase : int {
        kMiniGameFadingIn = 0,
        kMiniGameRunning = 1,
        kMiniGameFadingOut = 2,
    };

    IBlockGameStateMiniGame(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data);
    explicit IBlockGameStateMiniGame(ISerializer* s);

    void tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) override;
    void onStateActivated(onPointer<BlockGameView> view) override;
    void onStateDeactivated(onPointer<BlockGameView> view) override;
    void immediatelyEndGame() override {}
    void updateBlockStates(float, onPointer<BlockGameView>, onPointer<CharacterDescriptor>) override {}
    bool allowInput() const override { return mPhase == kMiniGameRunning; }
    void serialize(ISerializer* s) override;
    void nviOnStateDeserialized(onPointer<BlockGameView> view) override { onStateActivated(view); }

    void fadeOut() { mPhase = kMiniGameFadingOut; }
    void tagBlocksFallingIntoCellsAsChainStarters(std::vector<onVector2> const& cells, onPointer<BlockGameView> view);
    MiniGamePhase getPhase() const { return mPhase; }
    std::vector<onVector2> const& getChainCells() const { return mChainCells; }
    // Without a view the overlay alpha is kept here.
    float getOverlayAlpha(BlockGameView* view) const;

protected:
    virtual void nviTickPlaying(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) = 0;
    virtual void nviOnActivated(onPointer<BlockGameView>) {}
    virtual void nviOnDeactivated(onPointer<BlockGameView>) {}

    std::vector<onVector2> mChainCells;

private:
    void setOverlayAlpha(BlockGameView* view, float alpha);

    MiniGamePhase mPhase = kMiniGameFadingIn;
    float mOwnAlpha = 0.0f;
};
