#pragma once
// The item definitions file's model: a group (mastery) with its levels, each level's unlockable
// and award, and the four item kinds. Built from the file at launch, turned into items and
// groups, then dropped. Each has a symmetric serialize; only reading is used.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Game/BlockAdjustmentDescriptor.h"
#include "Game/IInventoryItem.h"

#include <array>
#include <string>
#include <vector>

class ISerializer;

struct InventoryDescriptorLimits
{
    // Most entries one list of the file may hold.
    static constexpr unsigned int kMaxListEntries = 1024;
};

class InventoryDescriptor : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    // "icon_small", "name", "description", then the kind's own keys.
    void serialize(ISerializer* serializer);
    // Builds the item, registers it with the item registry and returns it.
    virtual onPointer<IInventoryItem> createAndRegister(int describedId, int requiredLevel) const = 0;
    // Why the definition cannot make an item; empty when it can.
    virtual std::string findFault() const { return {}; }

    onRetainedPtr<NSString> mIconSmall;
    onRetainedPtr<NSString> mName;
    onRetainedPtr<NSString> mDescription;

protected:
    virtual void nviSerialize(ISerializer* serializer) = 0;
};

// Five amounts, "resource_0" to "resource_4", for the catalogue's resource types in order.
using ResourceAmounts = std::array<unsigned int, 5>;

class BlueprintDescriptor : public InventoryDescriptor
{
public:
    ON_DECLARE_RTTI
    explicit BlueprintDescriptor(ISerializer* serializer);
    onPointer<IInventoryItem> createAndRegister(int describedId, int requiredLevel) const override;
    std::string findFault() const override;

    ResourceAmounts mResourceCost{};
    ResourceAmounts mResourcesToCollect{};
    float mTimeToComplete = 0.0f;
    float mCrystalsToPurchase = 0.0f;

protected:
    void nviSerialize(ISerializer* serializer) override;
};

class MagicbookDescriptor : public InventoryDescriptor
{
public:
    ON_DECLARE_RTTI

    // One preset cell of the board.
    class CellDescriptor
    {
    public:
        // "x", "y", "type"; on reading the type name is resolved.
        void serialize(ISerializer* serializer);

        unsigned int mX = 0;
        unsigned int mY = 0;
        int mBlockTypeId = 0;
        std::string mBlockTypeName;
    };

    explicit MagicbookDescriptor(ISerializer* serializer);
    onPointer<IInventoryItem> createAndRegister(int describedId, int requiredLevel) const override;
    std::string findFault() const override;

    ResourceAmounts mResourceCost{};
    unsigned int mNumTurns = 0;
    std::vector<CellDescriptor> mCells;
    float mCrystalsToPurchase = 0.0f;

protected:
    void nviSerialize(ISerializer* serializer) override;
};

class EquipmentDescriptor : public InventoryDescriptor
{
public:
    ON_DECLARE_RTTI
    explicit EquipmentDescriptor(ISerializer* serializer);
    onPointer<IInventoryItem> createAndRegister(int describedId, int requiredLevel) const override;
    std::string findFault() const override;

    int mEquipmentType = 0;
    std::vector<BlockAdjustmentDescriptor> mMultipliers;
    std::vector<BlockAdjustmentDescriptor> mFrequencies;

protected:
    void nviSerialize(ISerializer* serializer) override;
};

class SkillDescriptor : public InventoryDescriptor
{
public:
    ON_DECLARE_RTTI
    explicit SkillDescriptor(ISerializer* serializer);
    onPointer<IInventoryItem> createAndRegister(int describedId, int requiredLevel) const override;
    std::string findFault() const override;

    onRetainedPtr<NSString> mIconLarge;
    std::vector<BlockAdjustmentDescriptor> mMultipliers;
    std::vector<BlockAdjustmentDescriptor> mFrequencies;

protected:
    void nviSerialize(ISerializer* serializer) override;
};

class LevelDescriptor
{
public:
    LevelDescriptor() = default;
    explicit LevelDescriptor(ISerializer* serializer);
    void serialize(ISerializer* serializer);
    // Registers the award, then the unlockable naming it; returns the unlockable.
    onPointer<IInventoryItem> createAndRegister() const;
    std::string findFault() const;

    int mRequiredOverallLevel = 0;
    onPointer<InventoryDescriptor> mUnlockable;
    onPointer<InventoryDescriptor> mAward;
};

class UnlockablesDescriptor
{
public:
    UnlockablesDescriptor() = default;
    explicit UnlockablesDescriptor(ISerializer* serializer);
    void serialize(ISerializer* serializer);
    // Creates the group and registers its levels; bad levels (and a group left without any)
    // are logged and skipped.
    void createAndRegister() const;

    onRetainedPtr<NSString> mName;
    onRetainedPtr<NSString> mIcon;
    std::string mBlockTypeName;
    onRetainedPtr<NSString> mDescription;
    std::vector<LevelDescriptor> mLevels;
};
