#pragma once
// The first state of a new game: the blocks start four rows low and rise one row every 0.4 s
// with a short shake after each landing while the mode's texts show; then ordinary play. No
// touches reach the board meanwhile.

#include "Game/BlockGame/States/IBlockGameState.h"

class BlockGameStateIntro : public IBlockGameState
{
public:
    ON_DECLARE_RTTI

    BlockGameStateIntro(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data);
    explicit BlockGameStateIntro(ISerializer* s) { serialize(s); }

    void tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character) override;
    void onStateActivated(onPointer<BlockGameView> view) override;
    void onStateDeactivated(onPointer<BlockGameView> view) override { setBlockPositionsOffsetByRows(view, 0, 0.0f); }
    void immediatelyEndGame() override {}
    void updateBlockStates(float, onPointer<BlockGameView>, onPointer<CharacterDescriptor>) override {}
    bool allowInput() const override { return false; }
    void serialize(ISerializer* s) override;
    onPointer<IBlockGameController> createController() const override;
    void nviOnStateDeserialized(onPointer<BlockGameView> view) override
    {
        setBlockPositionsOffsetByRows(view, mRowsToOffset, 0.0f);
    }

    void setBlockPositionsOffsetByRows(onPointer<BlockGameView> const& view, unsigned int rows, float duration);
    unsigned int getRowsToOffset() const { return mRowsToOffset; }
    float getTimeTilNextPush() const { return mTimeTilNextPush; }
    bool haveBlocksLanded() const { return mHaveBlocksLanded; }

private:
    void setAttention(bool need);

    unsigned int mRowsToOffset = 0;
    float mTimeTilNextPush = 0.0f;
    bool mHaveBlocksLanded = false;
};
