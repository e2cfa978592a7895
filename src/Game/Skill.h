#pragma once
// A skill: awarded by a magicbook, it adds to block multipliers.

#include "Game/IInventoryItem.h"

class Skill : public IInventoryItem
{
public:
    ON_DECLARE_RTTI

    // The large icon is not kept: nothing shows it.
    Skill(onRetainedPtr<NSString> iconLarge, onRetainedPtr<NSString> iconSmall, onRetainedPtr<NSString> name,
          onRetainedPtr<NSString> description, std::vector<BlockAdjustmentDescriptor> const& multipliers,
          std::vector<BlockAdjustmentDescriptor> const& frequencies);
};
