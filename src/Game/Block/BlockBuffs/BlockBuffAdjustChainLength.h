#pragma once
// STAND-IN: replaced by the class powers.
// Adjusts the chain length of a match by tuned parameters. Stand-in until the class powers are
// built: keeps its settings.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

#include <string>

class BlockBuffAdjustChainLength : public IBlockGameBuff
{
public:
    BlockBuffAdjustChainLength(onSdbmHashedString const& parameterKey, int blockLevel, char const* iconAssetName,
                               bool iconIsBlockMask, onPointer<AnimationDescriptor const> animation)
        : mParameterKey(parameterKey), mBlockLevel(blockLevel), mIconAssetName(iconAssetName ? iconAssetName : ""),
          mIconIsBlockMask(iconIsBlockMask), mAnimation(animation)
    {}

    onSdbmHashedString const& getParameterKey() const { return mParameterKey; }
    int getBlockLevel() const { return mBlockLevel; }
    std::string const& getIconAssetName() const { return mIconAssetName; }
    bool isIconBlockMask() const { return mIconIsBlockMask; }
    onPointer<AnimationDescriptor const> const& getAnimation() const { return mAnimation; }

private:
    onSdbmHashedString mParameterKey;
    int mBlockLevel;
    std::string mIconAssetName;
    bool mIconIsBlockMask;
    onPointer<AnimationDescriptor const> mAnimation;
};
