#pragma once
// The player character's record. Stand-in until the character subsystem is built: the mastery
// levels and owned items the block types ask about, set directly by tests.

#include "Common/onSmartObject.h"
#include "Game/BlockGame/BlockGameStats.h"
#include "Game/IInventoryItem.h"

#include <algorithm>
#include <map>
#include <vector>

class CharacterDescriptor : public onSmartObject
{
public:
    // Number of the group's unlockables unlocked, minus one; -1 while none is.
    int getCurrentLevelForGroup(unsigned int groupId)
    {
        auto found = mGroupLevels.find(groupId);
        return found == mGroupLevels.end() ? -1 : found->second;
    }
    bool ownsItem(IInventoryItem const* item) const
    {
        return std::find(mOwnedItems.begin(), mOwnedItems.end(), item) != mOwnedItems.end();
    }

    // Experience towards the next unlockable; the quota here is a fixed 100 points.
    void addXPTowardsNextUnlockable(float amount) { mExperience += amount; }
    float getNextUnlockablePercentageComplete() const
    {
        return mExperience / 100.0f > 1.0f ? 1.0f : mExperience / 100.0f;
    }
    // Adds the owned items' block multipliers (none here).
    void applyEquipment(std::map<int, float>&) const {}
    void updateBlockGameStatsIfBetter(BlockGameStats const& stats) { mBlockGameStats.updateWithStatsIfBetter(stats); }
    BlockGameStats const& getBlockGameStats() const { return mBlockGameStats; }

    void setCurrentLevelForGroup(unsigned int groupId, int level) { mGroupLevels[groupId] = level; }
    void addOwnedItem(IInventoryItem const* item) { mOwnedItems.push_back(item); }

private:
    std::map<unsigned int, int> mGroupLevels;
    std::vector<IInventoryItem const*> mOwnedItems;
    float mExperience = 0.0f;
    BlockGameStats mBlockGameStats;
};
