#pragma once
// A weapon, armor, accessory or tool: awarded by a blueprint, it adds to block multipliers.

#include "Game/IInventoryItem.h"

class Equipment : public IInventoryItem
{
public:
    ON_DECLARE_RTTI

    Equipment(EquipmentType type, onRetainedPtr<NSString> iconSmall, onRetainedPtr<NSString> name,
              onRetainedPtr<NSString> description, std::vector<BlockAdjustmentDescriptor> const& multipliers,
              std::vector<BlockAdjustmentDescriptor> const& frequencies);

    EquipmentType getEquipmentType() const { return mEquipmentType; }

private:
    EquipmentType mEquipmentType;
};
