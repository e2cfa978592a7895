#pragma once
// The timestopper's power: slows game and view time and delays matched blocks' pops for a
// duration that grows with the block level, and shows the stopped-time whisps meanwhile.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"

class BehaviorStopTime : public BlockBehavior
{
public:
    BehaviorStopTime(float baseDuration, float durationPerLevel, float gameTimeScale, float viewTimeScale,
                     float additionalPopDelay)
        : mBaseDuration(baseDuration), mDurationPerLevel(durationPerLevel), mGameTimeScale(gameTimeScale),
          mViewTimeScale(viewTimeScale), mAdditionalPopDelay(additionalPopDelay)
    {}

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

    // base duration + level × duration per level
    float getDurationForLevel(int level) const { return mBaseDuration + float(level) * mDurationPerLevel; }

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
