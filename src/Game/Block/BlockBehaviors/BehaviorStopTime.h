#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"

// Slows the game and the view down for a while.
class BehaviorStopTime : public BlockBehavior
{
public:
    BehaviorStopTime(float baseDuration, float durationPerLevel, float gameTimeScale, float viewTimeScale,
                     float additionalPopDelay)
        : mBaseDuration(baseDuration), mDurationPerLevel(durationPerLevel), mGameTimeScale(gameTimeScale),
          mViewTimeScale(viewTimeScale), mAdditionalPopDelay(additionalPopDelay)
    {}
    float getBaseDuration() const { return mBaseDuration; }
    float getDurationPerLevel() const { return mDurationPerLevel; }
    float getGameTimeScale() const { return mGameTimeScale; }
    float getViewTimeScale() const { return mViewTimeScale; }
    float getAdditionalPopDelay() const { return mAdditionalPopDelay; }

private:
    float mBaseDuration;
    float mDurationPerLevel;
    float mGameTimeScale;
    float mViewTimeScale;
    float mAdditionalPopDelay;
};
