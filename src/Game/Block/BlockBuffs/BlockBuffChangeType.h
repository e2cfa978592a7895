#pragma once
// Turns its block into another block type with a short dissolve: the block is of the new type in
// the board as soon as the buff is active, while on screen the old look gives way to the new one
// through a mask made of the alchemist's hole animation played backward. When the dissolve has
// played, the device vibrates, the board shakes, the first change of the run plays a sound, the
// block's sprite is refreshed and the buff ends.
//
// The buff holds one attention request on its block during its first quarter second. Whether it
// holds it is saved too ("holds_attention"), so a restored buff neither asks twice nor leaves the
// block highlighted for good. A buff that ends before any board view has drawn it takes the
// running game's view, and without one it still ends, quietly.

#include "Common/onPointer.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Graphics/Sprite/IAnimationObserver.h"

class BlockData;

class BlockBuffChangeType : public IBlockGameBuff, public IAnimationObserver
{
public:
    ON_DECLARE_RTTI

    // Old type, new type.
    BlockBuffChangeType(onPointer<BlockData const> oldType, onPointer<BlockData const> newType);
    // "isStillChanging", "oldBlockType", "newBlockType", "elapsed"; type ids the catalogue does not
    // know leave the buff not intact, and its container drops it.
    explicit BlockBuffChangeType(ISerializer* serializer);
    explicit BlockBuffChangeType(BlockBuffChangeType const* other);

    void renderBefore(onPointer<BlockGameView>, int, int) override;
    void renderAfter(onPointer<BlockGameView> view, int column, int row) override;
    bool applyOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor&, MatchedBlocks&) override;
    bool tick(float dt, onPointer<BlockGameData> data, int column, int row) override;
    void serialize(ISerializer* serializer) override;
    void onBuffReapplied(onPointer<BlockGameData>, int, int) override;
    void onActivated(onPointer<BlockGameData> data, int column, int row) override;
    void onDeactivated(onPointer<BlockGameData> data, int column, int row) override;
    IBlockGameBuff* clone() const override { return new BlockBuffChangeType(this); }
    bool isIntact() const override { return mOldType && mNewType; }
    void onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const& descriptor, void* userData) override;

    onPointer<BlockData const> const& getOldType() const { return mOldType; }
    onPointer<BlockData const> const& getNewType() const { return mNewType; }
    bool isStillChanging() const { return mIsStillChanging; }
    float getElapsed() const { return mElapsed; }
    bool holdsAttention() const { return mHoldsAttention; }

    // The attention request is withdrawn at this age.
    static constexpr float kAttentionTime = 0.25f;
    static onPointer<AnimationDescriptor const> sDissolveDescriptor;
    // Whether a change has already played the iron sound in this run.
    static bool hasPlayedIronBlockSound();

private:
    void initSprites();
    // Vibration, shake and (once per run) sound on the view, then the block's sprite refresh.
    void playFinish(BlockGameView* view, int column, int row);

    BlockGameView* mView = nullptr; // the last view that drew the buff, not owned
    onPointer<BlockData const> mOldType;
    onPointer<BlockData const> mNewType;
    AnimatedSprite mOldSprite;
    AnimatedSprite mNewSprite;
    AnimatedSprite mDissolveSprite;
    bool mIsStillChanging = true;
    float mElapsed = 0.0f;
    bool mHoldsAttention = false;
};
