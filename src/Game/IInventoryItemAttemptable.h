#pragma once
// An owned blueprint or magicbook with its history: how often its game was started and whether
// it was won. Saved as "unique_id", "num_times_attempted", "has_been_completed".

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

class Blueprint;
class ISerializer;
class Magicbook;

class IInventoryItemAttemptable : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    explicit IInventoryItemAttemptable(int uniqueId) : mUniqueId(uniqueId) {}
    // A stream lacking a key leaves that value as a new entry has it (id -1 when the id is missing).
    explicit IInventoryItemAttemptable(ISerializer* serializer);

    void serialize(ISerializer* serializer);

    int getUniqueId() const { return mUniqueId; }
    void setHasBeenCompleted(bool completed) { mHasBeenCompleted = completed; }
    bool hasBeenCompleted() const { return mHasBeenCompleted; }
    void incrementNumTimesAttempted() { ++mNumTimesAttempted; }
    unsigned int getNumTimesAttempted() const { return mNumTimesAttempted; }

private:
    unsigned int mNumTimesAttempted = 0;
    int mUniqueId = -1;
    bool mHasBeenCompleted = false;
};

class BlueprintWithHistory : public IInventoryItemAttemptable
{
public:
    ON_DECLARE_RTTI

    explicit BlueprintWithHistory(onPointer<Blueprint const> const& blueprint);
    explicit BlueprintWithHistory(ISerializer* serializer) : IInventoryItemAttemptable(serializer) {}

    bool operator==(Blueprint const& blueprint) const;
    // Empty when the registry has no blueprint of the stored id.
    onPointer<Blueprint const> getBlueprint() const;
};

class MagicbookWithHistory : public IInventoryItemAttemptable
{
public:
    ON_DECLARE_RTTI

    explicit MagicbookWithHistory(onPointer<Magicbook const> const& magicbook);
    explicit MagicbookWithHistory(ISerializer* serializer) : IInventoryItemAttemptable(serializer) {}

    bool operator==(Magicbook const& magicbook) const;
    // Empty when the registry has no magicbook of the stored id.
    onPointer<Magicbook const> getMagicbook() const;
};
