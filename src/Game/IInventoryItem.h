#pragma once
// Base of every item a character can own or earn. Items are immutable once the item registry has
// given them their unique id; saves refer to them only by that id.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Game/BlockAdjustmentDescriptor.h"

#include <map>
#include <vector>

// Kinds of equipment, also the index of their generic icons.
enum EquipmentType : int {
    EQUIPMENT_TYPE_WEAPON = 0,
    EQUIPMENT_TYPE_ARMOR = 1,
    EQUIPMENT_TYPE_ACCESSORY = 2,
    EQUIPMENT_TYPE_TOOL = 3,
};

// An amount added to one block type's value.
struct BlockAdjustment
{
    int mBlockTypeId = 0;
    float mAmount = 0.0f;
};

class IInventoryItem : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    IInventoryItem(int requiredOverallLevel, onRetainedPtr<NSString> name, onRetainedPtr<NSString> iconSmall,
                   onRetainedPtr<NSString> description, std::vector<BlockAdjustmentDescriptor> const& multipliers,
                   std::vector<BlockAdjustmentDescriptor> const& frequencies);

    int getUniqueId() const { return mUniqueId; }
    // Called only by the item registry.
    void setUniqueId(int id) { mUniqueId = id; }
    int getRequiredOverallLevel() const { return mRequiredOverallLevel; }
    onRetainedPtr<NSString> getName() const { return mName; }
    onRetainedPtr<NSString> getIconFilenameSmall() const { return mIconSmall; }
    onRetainedPtr<NSString> getDescription() const { return mDescription; }

    // The item that winning this item's game awards; empty for items without one.
    virtual onPointer<IInventoryItem const> getReferencedItem() const { return onPointer<IInventoryItem const>(); }

    // Adds the multiplier adjustments into the map (entries made at 0.0 when missing).
    void adjustBlockMultipliers(std::map<int, float>& multipliers) const;

    std::vector<BlockAdjustment> const& getBlockMultiplierAdjustments() const { return mMultiplierAdjustments; }
    std::vector<BlockAdjustment> const& getBlockFrequencyAdjustments() const { return mFrequencyAdjustments; }

private:
    int mUniqueId = -1;
    int mRequiredOverallLevel;
    onRetainedPtr<NSString> mName;
    onRetainedPtr<NSString> mIconSmall;
    onRetainedPtr<NSString> mDescription;
    std::vector<BlockAdjustment> mMultiplierAdjustments;
    std::vector<BlockAdjustment> mFrequencyAdjustments;
};
