/*
 * Small records that hold what an orb will do until it lands: amounts to add, or the instance id
 * of a target block. The game creates some of them with values, while a load uses the constructor
 * taking a serializer, which fills the fields through serialize. Their work is done in arriveAt,
 * which receives the model and so needs no stored pointer to the game.
 */
#pragma once
// The five orb behaviours: score, resource, dissolve a block, convert a block to iron, raise
// the iron meter. Each is rebuilt from a saved game through its type record.

#include "Game/BlockGame/Generic/IOrbBehavior.h"

class OrbIncreaseScore : public IOrbBehavior
{
public:
    ON_DECLARE_RTTI
    OrbIncreaseScore(float value, float chainLength) : mChainLength(chainLength), mValue(value) {}
    // A virtual call inside a constructor runs this class's own serialize, so a subclass would
    // have to read its additional fields itself.
    explicit OrbIncreaseScore(ISerializer* s) { serialize(s); }
    void serialize(ISerializer* s) override;
    void arriveAt(BlockGameModel& model) override;
    float getValue() const { return mValue; }
    float getChainLength() const { return mChainLength; }

private:
    // Stored in the opposite order to the constructor's arguments. Both are floats, so swapped
    // arguments would compile without an error.
    float mChainLength = 0.0f;
    float mValue = 0.0f;
};

class OrbIncreaseResource : public IOrbBehavior
{
public:
    ON_DECLARE_RTTI
    OrbIncreaseResource(int resourceId, float value) : mResourceId(resourceId), mValue(value) {}
    explicit OrbIncreaseResource(ISerializer* s) { serialize(s); }
    void serialize(ISerializer* s) override;
    void arriveAt(BlockGameModel& model) override;
    int getResourceId() const { return mResourceId; }
    float getValue() const { return mValue; }

private:
    // The block type id that arriveAt looks up in the block catalogue.
    int mResourceId = 0;
    float mValue = 0.0f;
};

class OrbDissolveBlock : public IOrbBehavior
{
public:
    ON_DECLARE_RTTI
    OrbDissolveBlock(int instanceId, float popMultiplier, float popDelay)
        : mInstanceId(instanceId), mPopMultiplier(popMultiplier), mPopDelay(popDelay)
    {}
    explicit OrbDissolveBlock(ISerializer* s) { serialize(s); }
    void serialize(ISerializer* s) override;
    void arriveAt(BlockGameModel& model) override;

private:
    // An id instead of a pointer: it can be saved, and it still finds the block after a move or
    // reports that it is gone.
    int mInstanceId = -1;
    float mPopMultiplier = 1.0f;
    float mPopDelay = -1.0f;
};

class OrbConvertBlock : public IOrbBehavior
{
public:
    ON_DECLARE_RTTI
    explicit OrbConvertBlock(ISerializer* s) { serialize(s); }
    void serialize(ISerializer* s) override;
    void arriveAt(BlockGameModel& model) override;

private:
    // Set only from saved data, as the class has no constructor taking an id.
    int mInstanceId = -1;
};

class OrbIncreaseIronMeter : public IOrbBehavior
{
public:
    ON_DECLARE_RTTI
    explicit OrbIncreaseIronMeter(ISerializer* s) { serialize(s); }
    void serialize(ISerializer* s) override;
    void arriveAt(BlockGameModel& model) override;

private:
    // Loaded and saved again unchanged, though arriveAt reads neither field.
    float mValue = 0.0f;
    int mTypeId = 0;
};
