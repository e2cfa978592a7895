#pragma once
// The chain-length buff: when its block pops it raises the board's chain length (and so the score
// multiplier) by an amount tuned by a ChainLengthAdjustmentParams record and the block level it
// was made with; the record may limit it to one raise per match for buffs of the same instance
// type. It lasts the record's duration, can draw a glowing icon over its block or mask the block
// with it, and can play a one-shot animation when it becomes active.

#include "Assets/Asset.h"
#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Graphics/Sprite/IAnimationObserver.h"

#include <string>

class BlockBuffAdjustChainLength : public IBlockGameBuff, public IAnimationObserver
{
public:
    ON_DECLARE_RTTI

    // Parameter key, block level, icon asset name (empty or null: none), icon used as the block's
    // mask, animation played on activation (may be empty).
    BlockBuffAdjustChainLength(onSdbmHashedString const& parameterKey, int blockLevel, char const* iconAssetName,
                               bool iconIsBlockMask, onPointer<AnimationDescriptor const> animation);
    // Restores a saved buff: "parameter_key", "icon", "remaining", "iconIsBlockMask", "block_level".
    explicit BlockBuffAdjustChainLength(ISerializer* serializer);
    explicit BlockBuffAdjustChainLength(BlockBuffAdjustChainLength const* other);

    void renderBefore(onPointer<BlockGameView> view, int column, int row) override;
    void renderAfter(onPointer<BlockGameView> view, int column, int row) override;
    bool applyOnBlockPopped(onPointer<BlockGameData> data, BlockInstanceDescriptor& popped,
                            MatchedBlocks& matches) override;
    bool tick(float dt, onPointer<BlockGameData> data, int column, int row) override;
    void serialize(ISerializer* serializer) override;
    void onBuffReapplied(onPointer<BlockGameData> data, int column, int row) override;
    void onActivated(onPointer<BlockGameData> data, int column, int row) override;
    void onDeactivated(onPointer<BlockGameData>, int, int) override;
    IBlockGameBuff* clone() const override { return new BlockBuffAdjustChainLength(this); }
    void onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const& descriptor, void* userData) override;

    onSdbmHashedString const& getParameterKey() const { return mParameterKey; }
    int getBlockLevel() const { return mBlockLevel; }
    float getRemaining() const { return mRemaining; }
    std::string const& getIconAssetName() const { return mIconAssetName; }
    bool isIconBlockMask() const { return mIconIsBlockMask; }
    bool hasIcon() const { return mHasIcon; }
    float getGlow() const { return mGlow; }
    float getGlowSpeed() const { return mGlowSpeed; }
    bool isPlaying() const { return mPlaying; }
    onPointer<AnimationDescriptor const> const& getAnimation() const { return mAnimation; }

    static constexpr float kMinGlow = 0.3f;
    static constexpr float kMaxGlow = 1.0f;
    static constexpr float kGlowRate = 1.5f;

private:
    // The record's duration, or 0 when the key names no record.
    float durationOfRecord() const;
    void lookUpIcon();
    // Once per match: another buff of this instance type comes first among the members of the
    // popped block's match (member order, then buff order, buffs of every class searched).
    bool isOutrankedInMatch(BlockGameData& data, BlockInstanceDescriptor const& popped, MatchedBlocks& matches) const;

    onSdbmHashedString mParameterKey;
    int mBlockLevel = 0;
    float mRemaining = 0.0f;
    std::string mIconAssetName;
    bool mIconIsBlockMask = false;
    bool mHasIcon = false;
    float mGlow = kMinGlow;
    float mGlowSpeed = 1.0f;
    bool mPlaying = false;
    onPointer<AnimationDescriptor const> mAnimation;
    AnimatedSprite mSprite;
    Asset<Texture2D> mIconTexture;
};
