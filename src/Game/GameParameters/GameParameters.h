/*
 * Declares the record types behind one serializable base, so that a single map can hold them all
 * and a caller can ask for a concrete type by key. Two of them work out a value as a base plus a
 * step for each level, while the third just carries its numbers. The fields are public and are
 * filled either by the full constructor or by serialize.
 */
#pragma once
// Tuning records of the class powers: values that grow with the character's level in the
// power's class. Built in code at launch and never changed afterwards.

#include "Common/onSmartObject.h"

class ISerializer;

// Abstract: a new record type must supply its own serialize with its own keys.
class IGameParameters : public onSmartObject
{
public:
    ON_DECLARE_RTTI
    virtual void serialize(ISerializer* serializer) = 0;
};

// The level is used as given, without clamping: level 0 yields the base value, and a negative
// level steps the other way.
class LevelBoundFloatParam : public IGameParameters
{
public:
    ON_DECLARE_RTTI
    LevelBoundFloatParam(float baseValue, float increasePerLevel)
        : mBaseValue(baseValue), mIncreasePerLevel(increasePerLevel)
    {}
    explicit LevelBoundFloatParam(ISerializer* serializer);

    // base + level × increase
    float getValueForLevel(int level) const { return mBaseValue + static_cast<float>(level) * mIncreasePerLevel; }
    void serialize(ISerializer* serializer) override;

    float mBaseValue = 0.0f;
    float mIncreasePerLevel = 0.0f;
};

// Only the amount to adjust by has a getter. The opponent's amounts form the same kind of base and
// step pair but are plain fields here, as are the duration and the once-per-match flag; this class
// stores them and applies none of them.
class ChainLengthAdjustmentParams : public IGameParameters
{
public:
    ON_DECLARE_RTTI
    ChainLengthAdjustmentParams(float baseAmountToAdjustBy, float additionalAmountPerLevel,
                                float baseAmountToSubtractFromOpponent, float additionalAmountToSubtractPerLevel,
                                float duration, bool onlyApplyOncePerMatch)
        : mBaseAmountToAdjustBy(baseAmountToAdjustBy), mAdditionalAmountPerLevel(additionalAmountPerLevel),
          mBaseAmountToSubtractFromOpponent(baseAmountToSubtractFromOpponent),
          mAdditionalAmountToSubtractPerLevel(additionalAmountToSubtractPerLevel), mDuration(duration),
          mOnlyApplyOncePerMatch(onlyApplyOncePerMatch)
    {}
    explicit ChainLengthAdjustmentParams(ISerializer* serializer);

    // base + level × additional
    float getAmountToAdjustByAtLevel(int level) const
    {
        return mBaseAmountToAdjustBy + static_cast<float>(level) * mAdditionalAmountPerLevel;
    }
    void serialize(ISerializer* serializer) override;

    float mBaseAmountToAdjustBy = 0.0f;
    float mAdditionalAmountPerLevel = 0.0f;
    float mBaseAmountToSubtractFromOpponent = 0.0f;
    float mAdditionalAmountToSubtractPerLevel = 0.0f;
    float mDuration = 0.0f;
    bool mOnlyApplyOncePerMatch = false;
};

// Has no getter for a level, so the duration's base and step are read as separate fields.
class TimeStopperParams : public IGameParameters
{
public:
    ON_DECLARE_RTTI
    TimeStopperParams(float baseDuration, float durationIncreasePerLevel, float gameTimeScale, float viewTimeScale,
                      float additionalPopDelay)
        : mBaseDuration(baseDuration), mDurationIncreasePerLevel(durationIncreasePerLevel),
          mGameTimeScale(gameTimeScale), mViewTimeScale(viewTimeScale), mAdditionalPopDelay(additionalPopDelay)
    {}
    explicit TimeStopperParams(ISerializer* serializer);
    void serialize(ISerializer* serializer) override;

    float mBaseDuration = 0.0f;
    float mDurationIncreasePerLevel = 0.0f;
    float mGameTimeScale = 0.0f;
    float mViewTimeScale = 0.0f;
    float mAdditionalPopDelay = 0.0f;
};
