#pragma once
// A mastery bound to a block type, its unlockables by level. Stand-in until the item catalogue is
// built.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/UnlockableInventoryItem.h"

#include <vector>

class UnlockablesGroup : public onSmartObject
{
public:
    UnlockablesGroup(unsigned int uniqueId, unsigned int blockTypeId,
                     std::vector<onPointer<UnlockableInventoryItem>> items)
        : mUniqueId(uniqueId), mBlockTypeId(blockTypeId), mItems(std::move(items))
    {}

    unsigned int getUniqueId() const { return mUniqueId; }
    unsigned int getBlockTypeId() const { return mBlockTypeId; }
    // The number of unlockables minus one (the largest unsigned value for an empty group).
    unsigned int getMaxUnlockableId() const { return static_cast<unsigned int>(mItems.size()) - 1u; }
    // The level index must be a valid level of the group.
    onPointer<UnlockableInventoryItem> getUnlockableItem(unsigned int level) { return mItems.at(level); }

private:
    unsigned int mUniqueId;
    unsigned int mBlockTypeId;
    std::vector<onPointer<UnlockableInventoryItem>> mItems;
};
