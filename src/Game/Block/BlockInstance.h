#pragma once
// One block on the board, held by value by its grid cell: its status, fall movement, pop timers,
// chain marks, match index, attention requests, mini-game flags, looks, chain-charge sprites,
// queued orbs, buffs, popping behaviour and type id. The instance does the arithmetic of its own
// timers; the board engine decides when they start. Game thread only.
//
// Copies are member-wise: they keep the source's instance id and share its popping behaviour,
// chain-charge sprites and buff objects, but own their queued orbs.

#include "Common/onPointer.h"
#include "Game/Block/BlockBuffs/BuffContainer.h"
#include "Game/Block/BlockData.h"
#include "Game/BlockGame/Generic/IPoppingBehavior.h"
#include "Game/BlockGame/Generic/OrbQueuedForPop.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Math/onVector2.h"

#include <vector>

class BlockGameData;
class ISerializer;

class BlockInstance
{
public:
    enum Status : int {
        Movable = 0,
        Locked = 1,
        Falling = 2,
        Popping = 3,
        PoppingThisFrame = 4,
        WaitingToFall = 5,
        Disabled = 6,
    };

    explicit BlockInstance(onPointer<BlockData const> type);
    BlockInstance(BlockInstance const& other);
    BlockInstance& operator=(BlockInstance const& other);
    ~BlockInstance();

    void changeType(onPointer<BlockData const> type);
    void initializeTypeSpecificData(onPointer<BlockData const> type);
    int getUniqueInstanceId() const { return mInstanceId; }
    int getBlockTypeId() const { return mBlockTypeId; }

    // Status. Leaving Falling ends the fall first.
    Status getStatus() const { return mStatus; }
    void setStatus(Status status);
    bool isSettled() const { return mStatus != Falling && mStatus != WaitingToFall; }
    bool isBlockInPlay() const { return mStatus == Movable || mStatus == Falling || mStatus == WaitingToFall; }
    bool isWaitingToFall() const { return mStatus == WaitingToFall; }

    // Falling, 600 board points per second along the normalised direction.
    void startWaitToFall(float delay);
    void tickWaitingToFall(float dt);
    float getInitialFallDelay() const { return mTimeUntilFallBegins; }
    void startFalling(onVector2 const& direction, onVector2 const& startOffset, onVector2 const& targetOffset);
    void tickFalling(float dt);
    // At or beyond the target along the fall (an exact hit counts).
    bool isFinishedFalling() const;
    // The overshoot carried into the next cell.
    onVector2 getOffsetDifference() const { return mOffsetWhileFalling - mTargetOffsetWhileFalling; }
    onVector2 const& getCurrentFallingOffset() const { return mOffsetWhileFalling; }
    onVector2 const& getDirectionBlockIsFalling() const { return mDirectionToFall; }
    void setDirectionBlockWantsToFall(onVector2 const& direction) { mDirectionBlockWantsToFall = direction; }
    onVector2 const& getDirectionBlockWantsToFall() const { return mDirectionBlockWantsToFall; }
    void setIsDoneFalling();
    bool didFinishFallingThisTick() const { return mFinishedFallingThisTick; }

    // Popping.
    void startPopping(float timeUntilPop, float timeUntilStartReadying, float timeToReady, float timeUntilCellVacated);
    void tickPopping(float dt) { mTimeUntilPopping -= dt; }
    float getTimeUntilPopping() const { return mTimeUntilPopping; }
    void clearTimeUntilPopping() { mTimeUntilPopping = 0.0f; }
    // 0 to 1 through the readying phase.
    float getPopReadyingProgress() const;
    float getTotalTimeTilCellVacated() const { return mTotalTimeUntilCellVacatedAfterPopping; }
    void setShouldPopNextTick(bool shouldPop, float multiplier, float delay);
    bool shouldPopNextTick() const { return mShouldPopNextTick; }
    // Clears the flag and the delay (back to -1); the multiplier stays.
    void getAndClearInstantPopData(float& multiplier, float& delay);
    onPointer<IPoppingBehavior> getPoppingBehavior() const { return mPoppingBehavior; }
    void setPoppingBehavior(onPointer<IPoppingBehavior> behavior);

    // Chains and matches.
    bool shouldIncreaseChainLengthOnMatch() const { return mShouldIncreaseChainLengthOnMatch; }
    bool isBlockedByNoFallCell() const { return mIsBlockedByNoFallCell; }
    void setIncreasesChainLengthOnMatch();
    void clearShouldIncreaseChainLengthOnMatch();
    void setIsBlockedByNoFallCell(bool blocked);
    void onTouchedByHuman();
    void updateChainChargeEffectState();
    // The sprite drawn over the block, or null.
    onPointer<AnimatedSprite> getActiveChainChargeSprite() const;
    unsigned int getMatchIndex() const { return mMatchIndex; }
    void setMatchIndex(unsigned int index) { mMatchIndex = index; }
    void resetMatchIndex() { mMatchIndex = kNoMatch; }

    // Attention, mini-games and looks.
    void wantsAttention(bool wants) { mAttentionRequests += wants ? 1 : -1; }
    bool doesBlockWantAttention() const { return mAttentionRequests != 0; }
    void needsAttention(bool need, bool immediate);
    bool doesBlockNeedAttention() const { return mNeedsAttention; }
    bool doesBlockNeedImmediateAttention() const { return mNeedsAttention && mNeedsImmediateAttention; }
    void setFlaggedToPopForSorcerer(bool flagged) { mFlaggedToPopForSorcerer = flagged; }
    bool isFlaggedToPopForSorcerer() const { return mFlaggedToPopForSorcerer; }
    void setIsBeingMovedFreely(bool moved) { mIsBeingMovedFreely = moved; }
    bool isBeingMovedFreely() const { return mIsBeingMovedFreely; }
    void setIsIgnoringBlockBehavior(bool ignoring) { mIsIgnoringBlockBehavior = ignoring; }
    bool isIgnoringBlockBehavior() const { return mIsIgnoringBlockBehavior; }
    void setTargetScale(float scale) { mTargetScale = scale; }
    float getScale() const { return mScale; }
    float getGlowIntensity() const { return mGlowIntensity; }

    // Orbs and buffs.
    void queueOrbForNextPop(OrbQueuedForPop const& orb) { mOrbsQueuedForNextPop.push_back(orb); }
    unsigned int getNumOrbsQueuedForNextPop() const { return static_cast<unsigned int>(mOrbsQueuedForNextPop.size()); }
    // The index must be below the count.
    OrbQueuedForPop const& getOrbQueuedForNextPop(unsigned int index) const { return mOrbsQueuedForNextPop[index]; }
    void clearOrbsQueuedForNextPop() { mOrbsQueuedForNextPop.clear(); }
    BuffContainer& getBuffs() { return mBuffs; }
    BuffContainer const& getBuffs() const { return mBuffs; }

    void tick(float dt, onPointer<BlockGameData> data, int column, int row);
    void serialize(ISerializer* serializer);

    static constexpr unsigned int kNoMatch = 0xFFFFFFFFu;
    static int smBlockInstanceIdCounter;
    static const float mScaleVelocity;
    static char const* const sPopBehaviorKey;

private:
    // The end of a fall inside a status change: as setIsDoneFalling, then the new status, and a
    // settled mark unless the block keeps moving or a no-fall cell holds it.
    void endFallAndStore(Status status);
    bool isCharged() const { return mShouldIncreaseChainLengthOnMatch || mIsBlockedByNoFallCell; }

    Status mStatus = Movable;
    unsigned int mMatchIndex = kNoMatch;
    bool mFinishedFallingThisTick = false;
    bool mShouldIncreaseChainLengthOnMatch = false;
    bool mIsBlockedByNoFallCell = false;
    onVector2 mOffsetWhileFalling;
    onVector2 mDirectionToFall;
    onVector2 mDirectionBlockWantsToFall;
    onVector2 mTargetOffsetWhileFalling;
    float mTimeUntilFallBegins = 0.0f;
    float mTimeUntilPopping = 0.0f;
    float mTotalTimeToReadyPop = 0.0f;
    float mTotalTimeUntilPop = 0.0f;
    float mTotalTimeUntilStartReadying = 0.0f;
    float mTotalTimeUntilCellVacatedAfterPopping = 0.0f;
    int mInstanceId;
    int mAttentionRequests = 0;
    bool mNeedsAttention = false;
    bool mNeedsImmediateAttention = false;
    bool mFlaggedToPopForSorcerer = false;
    float mTargetScale = 1.0f;
    float mScale = 1.0f;
    float mGlowIntensity = 0.0f;
    float mGlowDirection = 1.0f;
    bool mShouldPopNextTick = false;
    float mBlockSpecificPopMultiplier = 1.0f;
    float mBlockSpecificPopDelay = -1.0f;
    bool mIsBeingMovedFreely = false;
    bool mIsIgnoringBlockBehavior = false;
    bool mSettledMark = false;
    BuffContainer mBuffs;
    std::vector<OrbQueuedForPop> mOrbsQueuedForNextPop;
    onPointer<IPoppingBehavior> mPoppingBehavior;
    onPointer<AnimatedSprite> mChainChargeBuildupSprite;
    onPointer<AnimatedSprite> mChainChargeLoopSprite;
    int mBlockTypeId;
};
