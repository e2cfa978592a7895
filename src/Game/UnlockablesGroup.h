#pragma once
// One mastery: a name, an icon and its unlockables in level order. A character at level n in the
// group has unlocked unlockables 0 to n-1; the group is complete at n = the number of unlockables.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Game/UnlockableInventoryItem.h"

#include <vector>

class UnlockablesGroup : public onSmartObject
{
public:
    UnlockablesGroup(unsigned int uniqueId, onRetainedPtr<NSString> name, onRetainedPtr<NSString> icon,
                     onRetainedPtr<NSString> description);

    onRetainedPtr<NSString> getName() const { return mName; }
    onRetainedPtr<NSString> getGroupIcon() const { return mGroupIcon; }
    unsigned int getUniqueId() const { return mUniqueId; }
    // The number of unlockables minus one (the largest unsigned value for an empty group).
    unsigned int getMaxUnlockableId() const { return static_cast<unsigned int>(mUnlockables.size()) - 1u; }
    unsigned int getNumUnlockables() const { return static_cast<unsigned int>(mUnlockables.size()); }
    // The unlockable at a 0-based level index; empty (and logged) for an index past the list.
    onPointer<UnlockableInventoryItem const> getUnlockableItem(unsigned int index) const;

    // Numbers the unlockable with the current count and appends it.
    void registerUnlockable(onPointer<UnlockableInventoryItem> unlockable);

private:
    onRetainedPtr<NSString> mName;
    onRetainedPtr<NSString> mGroupIcon;
    onRetainedPtr<NSString> mDescription;
    unsigned int mUniqueId;
    std::vector<onPointer<UnlockableInventoryItem const>> mUnlockables;
};
