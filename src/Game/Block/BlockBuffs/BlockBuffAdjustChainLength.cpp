/*
 * A timed buff that changes the cleared chain's length when its block pops. The duration and the
 * amount live in a parameter record that is looked up by key at each use, so the buff stores only
 * the key and the block level. tick counts the time down while it first plays the optional
 * animation and then pulses the icon's glow. renderBefore and renderAfter belong together around
 * the block's drawing, since the first may bind a mask that the second clears.
 */
#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"

#include "Assets/AssetRepository.h"
#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "Graphics/Rendering/vygl.h"
#include "Kernel/IO/ISerializer.h"

#include <cmath>

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockBuffAdjustChainLength, IBlockGameBuff);

namespace {

onPointer<ChainLengthAdjustmentParams const> recordFor(onSdbmHashedString const& key)
{
    GameParametersRepository* parameters = GameParametersRepository::Instance();
    return parameters ? parameters->getParameters<ChainLengthAdjustmentParams>(key)
                      : onPointer<ChainLengthAdjustmentParams const>();
}

} // namespace

BlockBuffAdjustChainLength::BlockBuffAdjustChainLength(onSdbmHashedString const& parameterKey, int blockLevel,
                                                       char const* iconAssetName, bool iconIsBlockMask,
                                                       onPointer<AnimationDescriptor const> animation)
    : mParameterKey(parameterKey), mBlockLevel(blockLevel), mIconAssetName(iconAssetName ? iconAssetName : ""),
      mIconIsBlockMask(iconIsBlockMask), mAnimation(animation)
{
    // With no record the duration is 0, so the first tick reports the buff as finished.
    mRemaining = durationOfRecord();
    // The sprite must report to this buff, because its loop callback is what ends the animation
    // phase.
    if (mAnimation) {
        mSprite.changeDescriptor(mAnimation, 1.0f, AnimatedSprite::kForward);
        mSprite.mObserver = this;
    }
    lookUpIcon();
}

// The animation is not among the fields serialize handles, so reading a saved buff does not bring
// it back.
BlockBuffAdjustChainLength::BlockBuffAdjustChainLength(ISerializer* serializer) { serialize(serializer); }

// The remaining time is copied and not looked up again, so a clone starts with the full duration
// only if its source has not ticked.
BlockBuffAdjustChainLength::BlockBuffAdjustChainLength(BlockBuffAdjustChainLength const* other)
    : IBlockGameBuff(other), mParameterKey(other->mParameterKey), mBlockLevel(other->mBlockLevel),
      mRemaining(other->mRemaining), mIconAssetName(other->mIconAssetName), mIconIsBlockMask(other->mIconIsBlockMask),
      mHasIcon(other->mHasIcon), mGlow(other->mGlow), mGlowSpeed(other->mGlowSpeed), mPlaying(other->mPlaying),
      mAnimation(other->mAnimation), mSprite(other->mSprite), mIconTexture(other->mIconTexture)
{
    // The copied sprite reports its loops to this buff, not to the source.
    mSprite.mObserver = mAnimation ? this : nullptr;
}

float BlockBuffAdjustChainLength::durationOfRecord() const
{
    onPointer<ChainLengthAdjustmentParams const> record = recordFor(mParameterKey);
    return record ? record->mDuration : 0.0f;
}

void BlockBuffAdjustChainLength::lookUpIcon()
{
    mHasIcon = !mIconAssetName.empty();
    mIconTexture = mHasIcon ? AssetRepository::get<Texture2D>(mIconAssetName.c_str()) : Asset<Texture2D>();
}

void BlockBuffAdjustChainLength::onActivated(onPointer<BlockGameData>, int, int)
{
    // Playback waits for activation, so a prototype that is only cloned never starts its
    // animation.
    if (mAnimation)
        mPlaying = true;
}

// The first completed loop ends playback for good, and from then on tick drives the glow instead.
void BlockBuffAdjustChainLength::onAnimationHasLooped(AnimatedSprite&, AnimationDescriptor const&, void*)
{
    mPlaying = false;
}

bool BlockBuffAdjustChainLength::tick(float dt, onPointer<BlockGameData>, int, int)
{
    if (mPlaying) {
        mSprite.tick(dt);
    } else {
        // The glow bounces between its two limits. Clamping matters as much as the sign flip:
        // after a long frame an unclamped value could still lie outside the limit on the next
        // short one, and the speed would flip again and stick there.
        mGlow += dt * (mGlowSpeed * kGlowRate);
        if (mGlow <= kMinGlow) {
            mGlow = kMinGlow;
            mGlowSpeed = -mGlowSpeed;
        } else if (mGlow >= kMaxGlow) {
            mGlow = kMaxGlow;
            mGlowSpeed = -mGlowSpeed;
        }
    }
    // Time also runs during the animation. True means the buff is over: 1.0 second with ticks of
    // 0.4 goes 0.6, 0.2, -0.2 and ends on the third.
    mRemaining -= dt;
    return mRemaining <= 0.0f;
}

bool BlockBuffAdjustChainLength::isOutrankedInMatch(BlockGameData& data, BlockInstanceDescriptor const& popped,
                                                    MatchedBlocks& matches) const
{
    if (!data.isBlockCoordinateInGrid(int(popped.mColumn), int(popped.mRow)))
        return false;
    unsigned int const index = data.getBlockAtLocation(int(popped.mColumn), int(popped.mRow)).getMatchIndex();
    // A block popped outside any match of the step (a pending pop added on its own) has no other
    // members whose buffs could come first.
    if (index >= matches.getNumMatches())
        return false;
    for (BlockInstanceDescriptor const& member : matches.getMatch(index).getMembers()) {
        if (!data.isBlockCoordinateInGrid(int(member.mColumn), int(member.mRow)))
            continue;
        BuffContainer const& buffs = data.getBlockAtLocation(int(member.mColumn), int(member.mRow)).getBuffs();
        // The first buff of this class in member order wins. If the second and third members hold
        // one, the second finds itself and returns false, while the third finds the second's and
        // returns true. Only the class is compared, so a buff with another parameter key also
        // outranks this one.
        for (onPointer<IBlockGameBuff> const& buff : buffs.getBuffs())
            if (buff->getInstanceTypeHash() == getInstanceTypeHash())
                return buff.get() != this;
    }
    return false;
}

bool BlockBuffAdjustChainLength::applyOnBlockPopped(onPointer<BlockGameData> data, BlockInstanceDescriptor& popped,
                                                    MatchedBlocks& matches)
{
    onPointer<ChainLengthAdjustmentParams const> record = recordFor(mParameterKey);
    if (!record || !data)
        return false;
    // With the flag set, three buffed blocks in a match adjust the chain once; without it, an
    // amount of 2 would be applied three times, 6 in all.
    if (record->mOnlyApplyOncePerMatch && isOutrankedInMatch(*data, popped, matches))
        return false;
    data->adjustClearedChainLength(record->getAmountToAdjustByAtLevel(mBlockLevel));
    return true;
}

void BlockBuffAdjustChainLength::onBuffReapplied(onPointer<BlockGameData>, int, int)
{
    // Reapplying restarts the full duration and does not add to the time left.
    mRemaining = durationOfRecord();
}

void BlockBuffAdjustChainLength::renderBefore(onPointer<BlockGameView>, int, int)
{
    // A mask has to be bound before the block is drawn to shape it, while a plain icon waits for
    // renderAfter.
    if (!mHasIcon || !mIconIsBlockMask)
        return;
    if (ns::Ref<Texture2D> icon = mIconTexture.get()) {
        cg::Size const size = icon->contentSize();
        icon->bindAsMask(cg::makeRect(0.0f, 0.0f, size.width, size.height));
    }
}

void BlockBuffAdjustChainLength::renderAfter(onPointer<BlockGameView>, int, int)
{
    // Drawing the block may have left another colour set, and the sprite below is drawn with the
    // current one.
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (mHasIcon) {
        if (mIconIsBlockMask) {
            // Without this the mask would also apply to whatever is drawn next.
            vyglClearMaskTexture();
        } else if (ns::Ref<Texture2D> icon = mIconTexture.get()) {
            // With additive blending the grey level sets how strongly the icon brightens the
            // block. Colour and blending are both put back afterwards for the sprite and later
            // drawing.
            vyglBlendingSet(kVyglBlendingAdditive);
            vyglColor4f(mGlow, mGlow, mGlow, 1.0f);
            cg::Size const size = icon->contentSize();
            // The origin is the block's centre, so a 40 × 60 icon starts at (-20, -30).
            icon->drawInRect(cg::makeRect(-size.width / 2.0f, -size.height / 2.0f, size.width, size.height));
            vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            vyglBlendingSet(kVyglBlendingAlpha);
        }
    }
    if (mPlaying)
        mSprite.renderFromCenterUsingDesciptorScale(onVector2(0.0f, 0.0f), 0);
}

void BlockBuffAdjustChainLength::serialize(ISerializer* serializer)
{
    // These names are the keys of saved games, so renaming one loses that field in existing saves.
    serializer->io("parameter_key", mParameterKey);
    serializer->io("icon", mIconAssetName);
    serializer->io("remaining", mRemaining);
    serializer->io("iconIsBlockMask", mIconIsBlockMask);
    serializer->io("block_level", mBlockLevel);
    serializeBaseFields(serializer);
    // The rest applies to reading only. A NaN time would never compare as <= 0, and the buff would
    // never end.
    if (!serializer->isReading())
        return;
    // A damaged time ends the buff at its first tick.
    if (std::isnan(mRemaining))
        mRemaining = 0.0f;
    // The texture itself is not saved, so it is found again from the name just read.
    lookUpIcon();
}

// Nothing needs undoing, as the chain length is changed only when a block pops.
void BlockBuffAdjustChainLength::onDeactivated(onPointer<BlockGameData>, int, int) {}
