/*
 * Holds the changing state of one block on the board: its fall, its pop timing, its chain-charge
 * effect, its buffs and its saved form. A block typically goes from waiting to falling to movable,
 * and later to popping. The owner drives the fall through tickWaitingToFall, tickFalling and
 * isFinishedFalling, none of which changes the status; tick covers only buffs, scale, glow and
 * charge sprites. Leaving the Falling status through setStatus or startPopping can mark the block
 * as settled, and the next tick acts on that mark.
 */
#include "Game/Block/BlockInstance.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Kernel/IO/ISerializer.h"

int BlockInstance::smBlockInstanceIdCounter = 0;
const float BlockInstance::mScaleVelocity = 2.0f;
char const* const BlockInstance::sPopBehaviorKey = "popBehavior";

namespace {

constexpr float kFallSpeed = 600.0f;
constexpr float kGlowSpeed = 0.5f;
constexpr int kEmptyBlockTypeId = 5;

} // namespace

// Without a type the block takes the empty type's id and has no charge sprites.
BlockInstance::BlockInstance(onPointer<BlockData const> type)
    : mInstanceId(smBlockInstanceIdCounter++), mPoppingBehavior(IPoppingBehavior::getDefault()),
      mBlockTypeId(type ? type->getUniqueBlockTypeIdentifier() : kEmptyBlockTypeId)
{
    initializeTypeSpecificData(type);
}

// Copying goes member by member, so a copy has the same instance id as its source and draws no new
// number from the counter.
BlockInstance::BlockInstance(BlockInstance const& other) = default;
BlockInstance& BlockInstance::operator=(BlockInstance const& other) = default;
BlockInstance::~BlockInstance() = default;

// Only the type id and the charge sprites are replaced; the instance id, status, buffs and popping
// behaviour stay.
void BlockInstance::changeType(onPointer<BlockData const> type)
{
    mBlockTypeId = type ? type->getUniqueBlockTypeIdentifier() : kEmptyBlockTypeId;
    initializeTypeSpecificData(type);
}

void BlockInstance::initializeTypeSpecificData(onPointer<BlockData const> type)
{
    // Both sprites are dropped first, so a type lacking either animation ends with neither. The
    // other methods count on having both or none.
    mChainChargeBuildupSprite = nullptr;
    mChainChargeLoopSprite = nullptr;
    if (!type)
        return;
    onPointer<AnimationDescriptor const> buildup = type->getChainChargeBuildupDescriptor();
    onPointer<AnimationDescriptor const> loop = type->getChainChargeLoopDescriptor();
    if (!buildup || !loop)
        return;
    // The build-up rests at its start, as if it had just played backward out of the charge.
    mChainChargeBuildupSprite = new AnimatedSprite();
    mChainChargeBuildupSprite->changeDescriptor(buildup, 1.0f, AnimatedSprite::kForward);
    // The backward direction matters beyond the picture: updateChainChargeEffectState compares
    // directions, so the first charge is seen as a change and starts the build-up forward.
    mChainChargeBuildupSprite->setDirectionAndResumePlayback(AnimatedSprite::kBackward);
    mChainChargeBuildupSprite->stopAnimating();
    mChainChargeLoopSprite = new AnimatedSprite();
    mChainChargeLoopSprite->changeDescriptor(loop, 1.0f, AnimatedSprite::kRandom);
}

// The common exit from a fall. Falling to Movable or Popping sets the settled mark; Falling to
// WaitingToFall does not, as the block has yet to come to rest, nor does a stop caused by a
// no-fall cell, so buffs meant to end on settling survive it.
void BlockInstance::endFallAndStore(Status status)
{
    if (mStatus != Falling) {
        mStatus = status;
        return;
    }
    // Must come before the status is stored, because it writes Movable itself and would overwrite
    // the requested status.
    setIsDoneFalling();
    mStatus = status;
    if (status != Falling && status != WaitingToFall && !mIsBlockedByNoFallCell)
        mSettledMark = true;
}

void BlockInstance::setStatus(Status status) { endFallAndStore(status); }

// Writes the status directly, so no fall is ended and no settled mark is set.
void BlockInstance::startWaitToFall(float delay)
{
    mTimeUntilFallBegins = delay;
    mStatus = WaitingToFall;
}

// Stops at zero and leaves the status alone; the fall begins only with startFalling.
void BlockInstance::tickWaitingToFall(float dt)
{
    mTimeUntilFallBegins -= dt;
    if (mTimeUntilFallBegins <= 0.0f)
        mTimeUntilFallBegins = 0.0f;
}

void BlockInstance::startFalling(onVector2 const& direction, onVector2 const& startOffset,
                                 onVector2 const& targetOffset)
{
    mTimeUntilFallBegins = 0.0f;
    mDirectionToFall = direction;
    mOffsetWhileFalling = startOffset;
    mTargetOffsetWhileFalling = targetOffset;
    mStatus = Falling;
}

void BlockInstance::tickFalling(float dt)
{
    onVector2 d = mDirectionToFall;
    d.Normalize();
    float const stepX = kFallSpeed * d.x;
    float const stepY = kFallSpeed * d.y;
    mOffsetWhileFalling.x += stepX * dt;
    mOffsetWhileFalling.y += stepY * dt;
}

// Tests whether the block has reached or passed its target, seen along the fall. Falling down (0,
// 1) to offset 0, a block at y -64 gives -1 and is still on its way; at y 3 it gives 1 and is
// done.
bool BlockInstance::isFinishedFalling() const
{
    onVector2 diff = mOffsetWhileFalling - mTargetOffsetWhileFalling;
    // Exactly on the target there is no direction to normalise, so this case is answered first.
    if (diff.Length() == 0.0f)
        return true;
    diff.Normalize();
    float const along = diff.x * mDirectionToFall.x + diff.y * mDirectionToFall.y;
    return along >= 0.0f;
}

void BlockInstance::setIsDoneFalling()
{
    mDirectionToFall = onVector2::ZERO;
    mStatus = Movable;
    // Stays set until the end of the next tick, which gives other code that long to notice the
    // landing.
    mFinishedFallingThisTick = true;
}

void BlockInstance::startPopping(float timeUntilPop, float timeUntilStartReadying, float timeToReady,
                                 float timeUntilCellVacated)
{
    // Ends a running fall while the status still says Falling, so a block popped in mid-fall gets
    // the landing handling too.
    endFallAndStore(Popping);
    mTimeUntilPopping = timeUntilPop;
    mTotalTimeUntilPop = timeUntilPop;
    mTotalTimeUntilStartReadying = timeUntilStartReadying;
    mTotalTimeToReadyPop = timeToReady;
    mTotalTimeUntilCellVacatedAfterPopping = timeUntilCellVacated;
}

// With a total of 1.0, a readying start of 0.25 and a readying time of 0.5, a block with 0.5 left
// has 0.5 elapsed and returns (0.5 - 0.25) / 0.5 = 0.5. A readying time of zero returns 0 and
// avoids the division.
float BlockInstance::getPopReadyingProgress() const
{
    if (mTotalTimeToReadyPop <= 0.0f)
        return 0.0f;
    float const elapsed = mTotalTimeUntilPop - mTimeUntilPopping;
    if (elapsed < mTotalTimeUntilStartReadying)
        return 0.0f;
    float const progress = (elapsed - mTotalTimeUntilStartReadying) / mTotalTimeToReadyPop;
    return progress > 1.0f ? 1.0f : progress;
}

void BlockInstance::setShouldPopNextTick(bool shouldPop, float multiplier, float delay)
{
    mShouldPopNextTick = shouldPop;
    mBlockSpecificPopMultiplier = multiplier;
    mBlockSpecificPopDelay = delay;
}

// Reading consumes the request: the flag is cleared and the delay goes back to -1, while the
// multiplier keeps its value until the next setShouldPopNextTick.
void BlockInstance::getAndClearInstantPopData(float& multiplier, float& delay)
{
    mShouldPopNextTick = false;
    multiplier = mBlockSpecificPopMultiplier;
    delay = mBlockSpecificPopDelay;
    mBlockSpecificPopDelay = -1.0f;
}

void BlockInstance::setPoppingBehavior(onPointer<IPoppingBehavior> behavior)
{
    if (behavior.get() != mPoppingBehavior.get())
        mPoppingBehavior = behavior;
}

void BlockInstance::setIncreasesChainLengthOnMatch()
{
    mShouldIncreaseChainLengthOnMatch = true;
    updateChainChargeEffectState();
}

void BlockInstance::clearShouldIncreaseChainLengthOnMatch()
{
    mShouldIncreaseChainLengthOnMatch = false;
    updateChainChargeEffectState();
}

void BlockInstance::setIsBlockedByNoFallCell(bool blocked)
{
    mIsBlockedByNoFallCell = blocked;
    updateChainChargeEffectState();
}

void BlockInstance::onTouchedByHuman()
{
    clearShouldIncreaseChainLengthOnMatch();
    setIsBlockedByNoFallCell(false);
}

// Has to run after each change to the charge flags. It acts only when the direction must turn, so
// repeated calls do not restart a build-up already heading the right way.
void BlockInstance::updateChainChargeEffectState()
{
    if (!mChainChargeBuildupSprite || !mChainChargeLoopSprite)
        return;
    if (isCharged()) {
        if (mChainChargeBuildupSprite->getCurrentDirection() != AnimatedSprite::kForward)
            mChainChargeBuildupSprite->setDirectionAndResumePlayback(AnimatedSprite::kForward);
    } else if (mChainChargeBuildupSprite->getCurrentDirection() != AnimatedSprite::kBackward) {
        mChainChargeBuildupSprite->setDirectionAndResumePlayback(AnimatedSprite::kBackward);
    }
}

onPointer<AnimatedSprite> BlockInstance::getActiveChainChargeSprite() const
{
    if (!mChainChargeBuildupSprite || !mChainChargeLoopSprite)
        return nullptr;
    // The build-up is shown while it plays in either direction, so a lost charge fades out before
    // the sprite disappears.
    if (!mChainChargeBuildupSprite->hasStoppedAtLastFrame())
        return mChainChargeBuildupSprite;
    return isCharged() ? mChainChargeLoopSprite : nullptr;
}

void BlockInstance::needsAttention(bool need, bool immediate)
{
    mNeedsAttention = need;
    // An immediate request without need is dropped: (false, true) clears both flags.
    mNeedsImmediateAttention = need && immediate;
}

void BlockInstance::tick(float dt, onPointer<BlockGameData> data, int column, int row)
{
    // Buffs tick before the settled ones are removed, so a buff that ends on landing still gets
    // this last tick.
    mBuffs.tick(dt, data, column, row);
    if (mSettledMark) {
        mSettledMark = false;
        mBuffs.removeBuffsOnBlockSettled(data, column, row);
    }

    if (mScale != mTargetScale) {
        float const sign = mTargetScale > mScale ? 1.0f : -1.0f;
        // The speed scales with the target: growing from 0 takes half a second whatever the target
        // size.
        float const step = sign * dt * mTargetScale * mScaleVelocity;
        float const next = mScale + step;
        // A step that passes the target ends on it.
        mScale = (sign > 0.0f ? next > mTargetScale : next < mTargetScale) ? mTargetScale : next;
    }

    mGlowIntensity += dt * kGlowSpeed * mGlowDirection;
    // The direction is tested along with the limit; otherwise a value still just outside the range
    // would turn around again on the next tick and stick there.
    if ((mGlowIntensity > 1.0f && mGlowDirection > 0.0f) || (mGlowIntensity < 0.0f && mGlowDirection < 0.0f))
        mGlowDirection = -mGlowDirection;

    if (mChainChargeBuildupSprite && mChainChargeLoopSprite) {
        bool const buildupRunning = !mChainChargeBuildupSprite->hasStoppedAtLastFrame();
        if (buildupRunning)
            mChainChargeBuildupSprite->tick(dt);
        else if (isCharged())
            mChainChargeLoopSprite->tick(dt);
    }

    // Cleared last, so the buffs ticked above can still see a landing from before this tick.
    mFinishedFallingThisTick = false;
}

void BlockInstance::serialize(ISerializer* serializer)
{
    serializer->io("offsetWhileFalling", mOffsetWhileFalling);
    serializer->io("targetOffsetWhileFalling", mTargetOffsetWhileFalling);
    serializer->io("directionToFall", mDirectionToFall);
    int status = mStatus;
    serializer->io("status", status);
    // The status travels as an int and is stored back only on reading.
    if (serializer->isReading())
        mStatus = static_cast<Status>(status);
    // Old unkeyed saves hold only the four values above.
    if (!serializer->supportsKeys())
        return;

    serializer->io("timeUntilPopping", mTimeUntilPopping);
    serializer->io("totalTimeToReadyPop", mTotalTimeToReadyPop);
    serializer->io("totalTimeUntilPop", mTotalTimeUntilPop);
    serializer->io("totalTimeUntilStartReadying", mTotalTimeUntilStartReadying);
    serializer->io("totalTimeUntilCellVacatedAfterPopping", mTotalTimeUntilCellVacatedAfterPopping);
    serializer->io("matchIndex", mMatchIndex);
    serializer->io("finishedFallingThisTick", mFinishedFallingThisTick);
    serializer->io("timeUntilFallBegins", mTimeUntilFallBegins);
    serializer->io("shouldIncreaseChainLengthOnMatch", mShouldIncreaseChainLengthOnMatch);
    serializer->io("shouldPopNextTick", mShouldPopNextTick);
    serializer->io("instance_id", mInstanceId);
    serializer->io("attentionRequests", mAttentionRequests);
    {
        // The buffs get a scope of their own, which keeps their keys apart from the block's.
        ISerializer::Scope buffs(serializer, "buffs");
        mBuffs.serialize(serializer);
    }
    serializer->io("blockSpecificPopMultiplier", mBlockSpecificPopMultiplier);
    serializer->io("blockSpecificPopDelay", mBlockSpecificPopDelay);
    serializer->io("is_blocked_by_no_fall_cell", mIsBlockedByNoFallCell);

    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (serializer->isReading()) {
        // Only a popping behaviour is accepted back: the serializer drops a stored class of any
        // other kind, and a missing or dropped one becomes the default.
        onPointer<IPoppingBehavior> behavior;
        serializer->serializePolymorphic(sPopBehaviorKey, behavior);
        mPoppingBehavior = behavior ? behavior : IPoppingBehavior::getDefault();

        onPointer<BlockData const> empty = catalogue ? catalogue->getEmptyBlock() : nullptr;
        // Set before the read, so a save without the type key yields the empty type.
        mBlockTypeId = empty ? empty->getUniqueBlockTypeIdentifier() : kEmptyBlockTypeId;
        serializer->io("blockTypeId", mBlockTypeId);
        onPointer<BlockData const> type =
            catalogue ? catalogue->getBlockWithID(static_cast<unsigned int>(mBlockTypeId)) : nullptr;
        // An id the catalogue does not know (a damaged or foreign save) reads as an empty cell.
        if (!type && empty) {
            type = empty;
            mBlockTypeId = empty->getUniqueBlockTypeIdentifier();
        }
        // The charge sprites are not saved; they are rebuilt from the type.
        initializeTypeSpecificData(type);
        return;
    }

    // The default behaviour is left out of the save, since reading fills in the default when the
    // key is missing.
    if (mPoppingBehavior && !mPoppingBehavior->IsA(&DefaultPoppingBehavior::s_RTTI))
        serializer->serializePolymorphic(sPopBehaviorKey, mPoppingBehavior);
    serializer->io("blockTypeId", mBlockTypeId);
}
