/*
 * Switches a block to its new type at activation and covers the switch with a dissolve on screen.
 * Each tick ages the buff, withdraws the attention request in time and advances the dissolve
 * sprite; that sprite's callback clears mIsStillChanging, which the tick reads to play the finish
 * and report its end. Meanwhile renderAfter draws both looks and remembers the view as a fallback
 * for the finish. The constructors rebuild the sprites from the types and the elapsed time, so
 * sprite state is neither saved nor copied.
 */
#include "Game/Block/BlockBuffs/BlockBuffChangeType.h"

#include "Game/Block/BlockData.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Graphics/Rendering/vygl.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"
#include "Timeline/NonVisual/EventShakeBoard.h"
#include "Timeline/NonVisual/EventSoundEffect.h"
#include "Timeline/NonVisual/EventVibrateDevice.h"
#include "Timeline/Timeline.h"

#include <algorithm>

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockBuffChangeType, IBlockGameBuff);

onPointer<AnimationDescriptor const> BlockBuffChangeType::sDissolveDescriptor;

namespace {

// Shared by all buffs of this class and set by the first finish, so ten blocks changing together
// start one sound, not ten.
bool _sHasRecentlyPlayedIronBlockSounds = false;

constexpr float kDissolveLength = 0.5f;

// Negative ids are turned away before the cast, because -1, which serialize writes for a null
// type, would become a huge unsigned id. A null result makes isIntact false.
onPointer<BlockData const> typeWithId(int id)
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (!catalogue || id < 0)
        return nullptr;
    return catalogue->getBlockWithID(static_cast<unsigned int>(id));
}

void setUpSprite(AnimatedSprite& sprite, onPointer<BlockData const> const& type)
{
    if (onPointer<AnimationDescriptor const> idle = type ? type->getIdleDescriptor() : nullptr)
        sprite.changeDescriptor(idle, type->getIdleDescriptorScale(), AnimatedSprite::kForward);
}

} // namespace

bool BlockBuffChangeType::hasPlayedIronBlockSound() { return _sHasRecentlyPlayedIronBlockSounds; }

BlockBuffChangeType::BlockBuffChangeType(onPointer<BlockData const> oldType, onPointer<BlockData const> newType)
    : mOldType(oldType), mNewType(newType)
{
    initSprites();
}

BlockBuffChangeType::BlockBuffChangeType(ISerializer* serializer)
{
    // Must run before initSprites, which reads the types and the elapsed time filled in here.
    serialize(serializer);
    initSprites();
}

BlockBuffChangeType::BlockBuffChangeType(BlockBuffChangeType const* other)
    : IBlockGameBuff(other), mView(other->mView), mOldType(other->mOldType), mNewType(other->mNewType),
      mIsStillChanging(other->mIsStillChanging), mElapsed(other->mElapsed)
{
    // A copy asks for attention on its own when it is activated.
    initSprites();
}

void BlockBuffChangeType::initSprites()
{
    // Created by the first buff and then shared; each buff has its own sprite to play it.
    if (!sDissolveDescriptor)
        sDissolveDescriptor = new AnimationDescriptor("tex_fx_pop_alchemist_hole", 4, 5, 20, kDissolveLength, false);
    mDissolveSprite.changeDescriptor(sDissolveDescriptor, 1.0f, AnimatedSprite::kBackward);
    // Set before the catch-up tick below, so that an end reached there is reported to this buff.
    // Each copy must register itself, not its source.
    mDissolveSprite.mObserver = this;
    mDissolveSprite.mUserData = nullptr;
    // Catch up with the time already spent; past the dissolve's end one tick of its length is
    // enough to reach the end (and keeps damaged values out of the frame arithmetic).
    if (mElapsed > 0.0f)
        mDissolveSprite.tick(std::min(mElapsed, kDissolveLength));
    setUpSprite(mOldSprite, mOldType);
    setUpSprite(mNewSprite, mNewType);
}

void BlockBuffChangeType::onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const&, void*)
{
    if (&sprite == &mDissolveSprite)
        mIsStillChanging = false;
}

void BlockBuffChangeType::onActivated(onPointer<BlockGameData> data, int column, int row)
{
    if (!data || !data->isBlockCoordinateInGrid(column, row))
        return;
    // A restored container activates its buffs again, so after loading this sets the same type a
    // second time.
    if (mNewType)
        data->changeBlockTypeAtLocation(column, row, mNewType);
    // A restored flag prevents a second request, and the age check keeps late copies quiet: a copy
    // made at 0.3 s is past 0.25 s and does not ask.
    if (!mHoldsAttention && mElapsed < kAttentionTime) {
        data->getBlockAtLocation(column, row).wantsAttention(true);
        mHoldsAttention = true;
    }
}

void BlockBuffChangeType::onDeactivated(onPointer<BlockGameData> data, int column, int row)
{
    // Ended early (all buffs removed at once): give the request back.
    if (!mHoldsAttention || !data || !data->isBlockCoordinateInGrid(column, row))
        return;
    data->getBlockAtLocation(column, row).wantsAttention(false);
    mHoldsAttention = false;
}

bool BlockBuffChangeType::tick(float dt, onPointer<BlockGameData> data, int column, int row)
{
    // With ticks of 0.1 s the age passes 0.25 s on the third tick, which withdraws the request.
    // The cleared flag then keeps onDeactivated from withdrawing it again.
    mElapsed += dt;
    if (mHoldsAttention && mElapsed >= kAttentionTime && data && data->isBlockCoordinateInGrid(column, row)) {
        data->getBlockAtLocation(column, row).wantsAttention(false);
        mHoldsAttention = false;
    }
    // The sprite reports its end through onAnimationHasLooped, so the flag tested next can change
    // during this call and the finish plays in the same tick.
    mDissolveSprite.tick(dt);
    if (mIsStillChanging)
        return false;

    BlockGameView* view = nullptr;
    // The running game's view is preferred; the one remembered from drawing serves only when none
    // is found.
    if (Game* game = CurrentGame::get())
        view = game->findComponentByType<BlockGameView>().get();
    if (!view)
        view = mView;
    if (view)
        playFinish(view, column, row);
    // True makes the container deactivate and remove the buff, whether or not a view was there for
    // the effects.
    return true;
}

void BlockBuffChangeType::playFinish(BlockGameView* view, int column, int row)
{
    onPointer<Timeline> timeline(new Timeline(2));
    timeline->addEventAt(0.0f, new EventVibrateDevice());
    timeline->addEventAt(0.0f, new EventShakeBoard(0.25f, 3.0f, 0.5f));
    if (!_sHasRecentlyPlayedIronBlockSounds) {
        _sHasRecentlyPlayedIronBlockSounds = true;
        timeline->addEventAt(0.0f, new EventSoundEffect("sfx_iron_blocks_appear"));
    }
    timeline->playOrResume();
    view->addEffectComponent(onPointer<IGameComponent>(timeline.get()), BlockGameView::kParticleLayerEffects);
    view->onBlockStateChanged(column, row, true);
}

void BlockBuffChangeType::renderAfter(onPointer<BlockGameView> view, int, int)
{
    // Column and row go unused: drawing at (0, 0) relies on the caller having moved the origin to
    // the block.
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    vyglBlendingSet(kVyglBlendingAlpha);
    // The old look is drawn whole and first; the new one then covers it only where the mask lets
    // it through.
    mOldSprite.renderFromCenterUsingDesciptorScale(onVector2(0.0f, 0.0f), 0);
    mDissolveSprite.bindAsMaskTexture();
    mNewSprite.renderFromCenterUsingDesciptorScale(onVector2(0.0f, 0.0f), 0);
    // Left bound, the mask would also cut whatever is drawn next.
    vyglClearMaskTexture();
    mView = view.get();
}

void BlockBuffChangeType::serialize(ISerializer* serializer)
{
    int oldId = mOldType ? mOldType->getUniqueBlockTypeIdentifier() : -1;
    int newId = mNewType ? mNewType->getUniqueBlockTypeIdentifier() : -1;
    serializer->io("isStillChanging", mIsStillChanging);
    serializer->io("oldBlockType", oldId);
    serializer->io("newBlockType", newId);
    serializer->io("elapsed", mElapsed);
    serializeBaseFields(serializer);
    if (!serializer->isReading()) {
        serializer->io("holds_attention", mHoldsAttention);
        return;
    }
    // Damaged times count as not started.
    if (!(mElapsed >= 0.0f))
        mElapsed = 0.0f;
    // Older saves do not say: a buff saved during its first quarter second held its request.
    mHoldsAttention = mElapsed < kAttentionTime;
    // Read after the default is set: a save without this entry gives true for an age of 0.1 s and
    // false for 0.3 s.
    serializer->io("holds_attention", mHoldsAttention);
    mOldType = typeWithId(oldId);
    mNewType = typeWithId(newId);
}

void BlockBuffChangeType::renderBefore(onPointer<BlockGameView>, int, int) {}

bool BlockBuffChangeType::applyOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor&, MatchedBlocks&)
{
    return false;
}

// The container drops a second change added while this one runs, so the first keeps its target
// type and its timing.
void BlockBuffChangeType::onBuffReapplied(onPointer<BlockGameData>, int, int) {}
