#pragma once
// One block type: its id and unique name, wild flag, value, looks, sounds, colour, rule flags
// and pop behaviours. Built once by the block catalogue and shared read-only, except for the
// pop-behaviour list, which the class-power wiring fills and clears on a const type.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockAnimationSet.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

#include <string>
#include <vector>

class AssetPack;
class BlockBehavior;
class BlockGameData;
class BlockGameView;
class CharacterDescriptor;
class MatchedBlocks;

class BlockData : public onSmartObject
{
public:
    // The unique name and the two sound names must be text that lives for the whole run.
    BlockData(int typeId, char const* uniqueName, int baseValue, bool isWild,
              onPointer<BlockAnimationSet const> animationSet, char const* poppedSound, char const* landedSound,
              onColor const& color, bool canBeIncludedInMatches, bool canBeMovedByPlayer,
              bool shouldPopWhenNeighborPops, onPointer<AssetPack> poppingAssetPack);
    ~BlockData() override;

    int getUniqueBlockTypeIdentifier() const { return mTypeId; }
    char const* getUniqueName() const { return mUniqueName; }
    bool isBlockWild() const { return mIsWild; }
    int getBaseBlockValue() const { return mBaseValue; }
    BlockAnimationSet const* getAnimationSet() const { return mAnimationSet.get(); }
    onColor const& getAssociatedColor() const { return mAssociatedColor; }
    bool canBeIncludedInMatches() const { return mCanBeIncludedInMatches; }
    bool canBeMovedByPlayer() const { return mCanBeMovedByPlayer; }
    bool shouldPopWhenNeighborPops() const { return mShouldPopWhenNeighborPops; }
    std::string const& getOrbAssetName() const { return mOrbAssetName; }
    onPointer<AssetPack> const& getPoppingAssetPack() const { return mPoppingAssetPack; }

    onPointer<AnimationDescriptor const> getIdleDescriptor() const;
    onPointer<AnimationDescriptor const> getPoppingDescriptor() const;
    onPointer<AnimationDescriptor const> getResourceIconDescriptor() const;
    onPointer<AnimationDescriptor const> getChainChargeBuildupDescriptor() const;
    onPointer<AnimationDescriptor const> getChainChargeLoopDescriptor() const;
    float getIdleDescriptorScale() const;
    float getPoppingDescriptorScale() const;
    Asset<Texture2D> getGlowTexture() const;
    Asset<SoundEffect> getOnPoppedSound() const;
    Asset<SoundEffect> getOnLandedSound() const;
    char const* getOnPoppedSoundName() const { return mPoppedSound; }
    char const* getOnLandedSoundName() const { return mLandedSound; }

    // The character's block level for this type: the index of the most recent level unlocked
    // in the type's mastery, one lower while its item is not owned (never below 0); -1 for types
    // without a mastery, without an unlocked level, or without a character.
    int getPlayerLevelForBlockType(onPointer<CharacterDescriptor> character) const;
    // The level of the local player's character; -1 without a local account or character.
    int getBlockLevel() const;

    // Bundle pictures by block level. A level past the last picture takes the last one, since
    // the level comes from the item definitions and a mastery may hold more items than pictures.
    std::string getStaticIconFilenameForLevel(unsigned int level) const;
    std::string getStaticIconFilename() const;
    std::string getStaticBlockFilename() const;
    // The index into a per-level list for a level (negative taken as 0, past the end as last).
    static unsigned int clampLevelIndex(int level, std::size_t count);

    void addPopBehavior(onPointer<BlockBehavior const> const& behavior) const;
    void clearBehaviors() const;
    std::vector<onPointer<BlockBehavior const>> const& getPopBehaviors() const { return mPopBehaviors; }
    // Runs the pop behaviours in order with the character's level for this type.
    void onBeenPopped(MatchedBlocks& matches, onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column,
                      int row, onPointer<CharacterDescriptor> character) const;
    void queueLoadPoppingAssets(bool onlyPriorityZero) const;

    // Fall directions; board rows grow downward, so down is +y.
    static const onVector2 directionUp;
    static const onVector2 directionRight;
    static const onVector2 directionDown;
    static const onVector2 directionLeft;

private:
    int mTypeId;
    bool mIsWild;
    int mBaseValue;
    onPointer<BlockAnimationSet const> mAnimationSet;
    char const* mUniqueName;
    char const* mPoppedSound;
    char const* mLandedSound;
    mutable std::vector<onPointer<BlockBehavior const>> mPopBehaviors;
    onColor mAssociatedColor;
    bool mCanBeIncludedInMatches;
    bool mCanBeMovedByPlayer;
    bool mShouldPopWhenNeighborPops;
    std::string mOrbAssetName;
    onPointer<AssetPack> mPoppingAssetPack;
};
