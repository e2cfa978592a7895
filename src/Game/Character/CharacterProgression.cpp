// The game's rules on the character record: experience, masteries and the overall level,
// crystals and resources, owned items and their histories, best records, the reset.

#include "Game/Accounts/AccountRepository.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Magicbook.h"
#include "Game/UnlockablesRepository.h"

#include <algorithm>

using Lock = std::lock_guard<std::recursive_mutex>;

// Called with the record's lock held, after the change: a copy of the record taken under the
// lock then either holds the change and its count, or neither.
void CharacterDescriptor::markRemoteAccountNotUptodate()
{
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->setRemoteAccountNotUptodate();
}

// Takes no lock, so the caller must hold it. The entry is changed first and logged afterwards, as
// in incrementBlueprintTries.
template <typename T> void CharacterDescriptor::logUpdate(RecordableVector<T>& list, onPointer<T> const& entry)
{
    list.appendChange(list.createRecordableEntry(entry, "update"));
}

// The sum may pass the quota, as nothing is unlocked here. Any surplus is lost when
// increaseUnlockableLevel sets the experience back to zero.
void CharacterDescriptor::addXPTowardsNextUnlockable(float amount)
{
    {
        Lock lock(mMutex);
        mXPTowardsNextUnlockable += amount;
        markRemoteAccountNotUptodate();
    }
}

float CharacterDescriptor::getNextUnlockablePercentageComplete() const
{
    Lock lock(mMutex);
    UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
    // Without the repository a quota of 50 is used: 30 points then give 0.6, and 80 points give
    // 1.6, which is cut to 1.
    float const quota = unlockables ? unlockables->getExperienceQuotaForLevel(mNextUnlockableLevel) : 50.0f;
    float const progress = mXPTowardsNextUnlockable / quota;
    return progress > 1.0f ? 1.0f : progress;
}

// The number of unlockables already unlocked in the group, which is also the index of the next
// one. An unknown group gives 0. It takes no lock itself, so callers hold it.
unsigned int CharacterDescriptor::unlockedLevel(unsigned int groupId) const
{
    return groupId < mUnlockableGroupLevels.size() ? mUnlockableGroupLevels[groupId] : 0u;
}

// Finds the item whose required overall level decides the next unlock. With 5 unlockables, level 2
// picks index 2 and level 5 picks index 4. The test for an empty group must come first, or the
// count minus one would wrap round to a huge index.
onPointer<IInventoryItem const> CharacterDescriptor::gatingItem(unsigned int groupId) const
{
    UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
    onPointer<UnlockablesGroup const> group = unlockables ? unlockables->getGroupWithId(groupId) : nullptr;
    if (!group || group->getNumUnlockables() == 0)
        return onPointer<IInventoryItem const>();
    // The unlockable about to be unlocked; the last one once the group is complete.
    unsigned int const index = std::min(unlockedLevel(groupId), group->getNumUnlockables() - 1);
    onPointer<UnlockableInventoryItem const> unlockable = group->getUnlockableItem(index);
    return unlockable ? unlockable->getInventoryItem() : onPointer<IInventoryItem const>();
}

// The check and the change share one lock, so two calls cannot both pass on the same state. The
// group's level and the overall mNextUnlockableLevel rise together, and the latter is what
// hasEnoughLevelsToUpgrade compares with an item's requirement.
void CharacterDescriptor::increaseUnlockableLevel(unsigned int groupId)
{
    {
        Lock lock(mMutex);
        if (!canUnlockNextLevel(groupId))
            return;
        // This tally belongs to the local account rather than the record, so resetCharacterLevels
        // leaves it alone.
        if (AccountRepository* accounts = AccountRepository::Instance())
            if (PlayerAccount* account = accounts->getLocalAccount())
                ++account->stats().mLevelsEarned;
        // The index is within the table, because canUnlockNextLevel refuses larger ids.
        mUnlockableGroupLevels[groupId] += 1;
        mXPTowardsNextUnlockable = 0.0f;
        mNextUnlockableLevel += 1;
        markRemoteAccountNotUptodate();
    }
}

// Three conditions must hold: the award of the previous unlockable is owned, the group is not
// complete, and the overall level meets the next item's requirement.
bool CharacterDescriptor::canUnlockNextLevel(unsigned int groupId) const
{
    Lock lock(mMutex);
    if (groupId >= mUnlockableGroupLevels.size())
        return false;
    unsigned int const level = unlockedLevel(groupId);
    // At level 2 the last unlocked item has index 1, and the item it refers to must be owned
    // before level 3 opens. A missing link anywhere in this chain refuses the unlock. At level 0
    // there is no previous item to check.
    if (level > 0) {
        UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
        onPointer<UnlockablesGroup const> group = unlockables ? unlockables->getGroupWithId(groupId) : nullptr;
        onPointer<UnlockableInventoryItem const> last = group ? group->getUnlockableItem(level - 1) : nullptr;
        onPointer<IInventoryItem const> item = last ? last->getInventoryItem() : nullptr;
        onPointer<IInventoryItem const> award = item ? item->getReferencedItem() : nullptr;
        if (!award || !ownsItem(award.get()))
            return false;
    }
    // This test is needed besides the next one: for a complete group gatingItem returns the last
    // item again, whose requirement may well be met already.
    if (hasUnlockedAllLevels(groupId))
        return false;
    return hasEnoughLevelsToUpgrade(groupId);
}

bool CharacterDescriptor::hasEnoughLevelsToUpgrade(unsigned int groupId) const
{
    Lock lock(mMutex);
    onPointer<IInventoryItem const> gate = gatingItem(groupId);
    if (!gate)
        return false;
    // Reaching the requirement exactly is enough: an item that requires 7 opens when
    // mNextUnlockableLevel is 7. A negative requirement would become a huge number in the cast and
    // refuse.
    return static_cast<unsigned int>(gate->getRequiredOverallLevel()) <= mNextUnlockableLevel;
}

// The level is a count and is compared with the highest id: if that id is 4, level 5 is complete
// and level 4 is not. An unknown group counts as not complete.
bool CharacterDescriptor::hasUnlockedAllLevels(unsigned int groupId) const
{
    Lock lock(mMutex);
    UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
    onPointer<UnlockablesGroup const> group = unlockables ? unlockables->getGroupWithId(groupId) : nullptr;
    return group && unlockedLevel(groupId) > group->getMaxUnlockableId();
}

bool CharacterDescriptor::canUpgradeAtLeastOneUnlockable() const
{
    Lock lock(mMutex);
    for (unsigned int g = 0; g < mUnlockableGroupLevels.size(); ++g)
        if (!hasUnlockedAllLevels(g) && canUnlockNextLevel(g))
            return true;
    return false;
}

// One less than the count, so three unlocked give 2 and none gives -1. The cast comes before the
// subtraction to keep it signed.
int CharacterDescriptor::getCurrentLevelForGroup(unsigned int groupId) const
{
    Lock lock(mMutex);
    return static_cast<int>(unlockedLevel(groupId)) - 1;
}

// Adds up the group levels, plus 1 for each complete group and 1 more when all are complete. Two
// groups of five at levels 5 and 3 give 5 + 1 + 3 = 9; at 5 and 5 they give 6 + 6 + 1 = 13. A
// group the repository does not know adds its level but rules out the last bonus.
unsigned int CharacterDescriptor::numericLevelBasedOnUnlockableGroupLevels() const
{
    Lock lock(mMutex);
    UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
    unsigned int level = 0;
    bool allComplete = true;
    for (unsigned int i = 0; i < mUnlockableGroupLevels.size(); ++i) {
        level += mUnlockableGroupLevels[i];
        onPointer<UnlockablesGroup const> group = unlockables ? unlockables->getGroupWithId(i) : nullptr;
        if (group && hasUnlockedAllLevels(group->getUniqueId()))
            level += 1;
        else
            allComplete = false;
    }
    if (allComplete)
        level += 1;
    return level;
}

bool CharacterDescriptor::hasCrystals(unsigned int crystals) const
{
    Lock lock(mMutex);
    return mNumCrystals >= crystals;
}

// Nothing is reported when the balance is too small: 30 less 50 simply leaves 0. A caller that
// needs to know asks hasCrystals beforehand.
void CharacterDescriptor::decreaseNumCrystalsBy(unsigned int crystals)
{
    Lock lock(mMutex);
    // Never wraps below zero: the store checks first, and a late second purchase must not
    // turn into a fortune.
    mNumCrystals -= std::min(crystals, mNumCrystals);
}

void CharacterDescriptor::updateInventory(ResourceInventory const& delta, int crystalDelta)
{
    {
        Lock lock(mMutex);
        mResources += delta;
        // The sum is made in 64 bits because crystalDelta may be negative: 10 with -15 gives -5,
        // which is held at 0. Unsigned arithmetic would wrap to a huge balance, and the upper
        // limit likewise stops a wrap back to a small one.
        long long const crystals = static_cast<long long>(mNumCrystals) + crystalDelta;
        mNumCrystals = static_cast<unsigned int>(std::clamp<long long>(crystals, 0, 0xffffffffLL));
        markRemoteAccountNotUptodate();
    }
}

bool CharacterDescriptor::hasResources(ResourceInventory const& cost) const
{
    Lock lock(mMutex);
    return mResources >= cost;
}

// Blueprints and magicbooks are tested first, since their entries carry a history and sit in lists
// of their own; the rest are found by runtime type. find_by_value gives the list's size when
// nothing matches, hence the comparisons.
bool CharacterDescriptor::ownsItem(IInventoryItem const* item) const
{
    if (!item)
        return false;
    Lock lock(mMutex);
    if (Blueprint const* blueprint = onCheckedCast<Blueprint const>(item))
        return mBlueprints.find_by_value(*blueprint) < mBlueprints.size();
    if (Magicbook const* magicbook = onCheckedCast<Magicbook const>(item))
        return mMagicbooks.find_by_value(*magicbook) < mMagicbooks.size();
    auto found = mReferenceLists.find(item->GetRTTI());
    if (found == mReferenceLists.end())
        return false;
    return found->second.find_by_value(item) < found->second.size();
}

// Sends the item to the list for its type. On each route an item that is already owned adds no
// second entry, so repeated awards do no harm. The two conversions come out empty for an item of
// another type, which lets it fall through to the reference lists.
void CharacterDescriptor::addItemToInventory(onPointer<IInventoryItem const> const& item)
{
    if (!item)
        return;
    if (onPointer<Blueprint const> blueprint = onPointer<Blueprint const>(item)) {
        addBlueprintToInventory(blueprint);
        return;
    }
    if (onPointer<Magicbook const> magicbook = onPointer<Magicbook const>(item)) {
        addMagicbookToInventory(magicbook);
        return;
    }
    {
        Lock lock(mMutex);
        auto found = mReferenceLists.find(item->GetRTTI());
        if (found != mReferenceLists.end() && found->second.find_by_value(item.get()) == found->second.size())
            found->second.push_back(new DescriptorReference(item));
        markRemoteAccountNotUptodate();
    }
}

void CharacterDescriptor::addBlueprintToInventory(onPointer<Blueprint const> const& blueprint)
{
    if (blueprint) {
        Lock lock(mMutex);
        // An owned blueprint keeps its existing entry, and with it the tries and the completed
        // flag; a second entry would start a new history.
        if (mBlueprints.find_by_value(*blueprint) == mBlueprints.size())
            mBlueprints.push_back(new BlueprintWithHistory(blueprint));
        markRemoteAccountNotUptodate();
    }
}

void CharacterDescriptor::addMagicbookToInventory(onPointer<Magicbook const> const& magicbook)
{
    if (magicbook) {
        Lock lock(mMutex);
        if (mMagicbooks.find_by_value(*magicbook) == mMagicbooks.size())
            mMagicbooks.push_back(new MagicbookWithHistory(magicbook));
        markRemoteAccountNotUptodate();
    }
}

// Hands out the record's own entry, so a change made through it changes the record;
// incrementBlueprintTries and setBlueprintToSolved rely on this. Empty for a null blueprint or one
// not owned.
onPointer<BlueprintWithHistory>
CharacterDescriptor::getBlueprintHistory(onPointer<Blueprint const> const& blueprint) const
{
    Lock lock(mMutex);
    if (!blueprint)
        return onPointer<BlueprintWithHistory>();
    unsigned int const index = mBlueprints.find_by_value(*blueprint);
    return index < mBlueprints.size() ? mBlueprints[index] : onPointer<BlueprintWithHistory>();
}

onPointer<MagicbookWithHistory>
CharacterDescriptor::getMagicbookHistory(onPointer<Magicbook const> const& magicbook) const
{
    Lock lock(mMutex);
    if (!magicbook)
        return onPointer<MagicbookWithHistory>();
    unsigned int const index = mMagicbooks.find_by_value(*magicbook);
    return index < mMagicbooks.size() ? mMagicbooks[index] : onPointer<MagicbookWithHistory>();
}

// Tries of a blueprint that is not owned are not counted. The lock spans lookup, change and log
// entry, so the three stay together.
void CharacterDescriptor::incrementBlueprintTries(onPointer<Blueprint const> const& blueprint)
{
    Lock lock(mMutex);
    if (onPointer<BlueprintWithHistory> history = getBlueprintHistory(blueprint)) {
        history->incrementNumTimesAttempted();
        logUpdate(mBlueprints, history);
    }
}

void CharacterDescriptor::incrementMagicbookTries(onPointer<Magicbook const> const& magicbook)
{
    Lock lock(mMutex);
    if (onPointer<MagicbookWithHistory> history = getMagicbookHistory(magicbook)) {
        history->incrementNumTimesAttempted();
        logUpdate(mMagicbooks, history);
    }
}

void CharacterDescriptor::setBlueprintToSolved(onPointer<Blueprint const> const& blueprint)
{
    Lock lock(mMutex);
    if (onPointer<BlueprintWithHistory> history = getBlueprintHistory(blueprint)) {
        history->setHasBeenCompleted(true);
        logUpdate(mBlueprints, history);
    }
}

void CharacterDescriptor::setMagicbookToSolved(onPointer<Magicbook const> const& magicbook)
{
    {
        Lock lock(mMutex);
        if (onPointer<MagicbookWithHistory> history = getMagicbookHistory(magicbook)) {
            history->setHasBeenCompleted(true);
            logUpdate(mMagicbooks, history);
        }
        markRemoteAccountNotUptodate();
    }
}

// Counted from the completed flags on each call, so there is no separate counter to keep in step
// when entries are solved, loaded or cleared.
unsigned int CharacterDescriptor::getNumCompletedChallenges() const
{
    Lock lock(mMutex);
    unsigned int completed = 0;
    for (auto const& history : mMagicbooks.getItems())
        completed += history->hasBeenCompleted() ? 1u : 0u;
    for (auto const& history : mBlueprints.getItems())
        completed += history->hasBeenCompleted() ? 1u : 0u;
    return completed;
}

// Each owned skill, scroll and piece of equipment in turn adjusts the caller's map. Blueprints and
// magicbooks take no part.
void CharacterDescriptor::applyEquipment(std::map<int, float>& multipliers) const
{
    Lock lock(mMutex);
    for (auto const& [type, list] : mReferenceLists)
        for (auto const& reference : list.getItems())
            // A reference to an item the definitions no longer hold adds nothing.
            if (onPointer<IInventoryItem const> item = reference->getDescriptor())
                item->adjustBlockMultipliers(multipliers);
}

void CharacterDescriptor::updateBlockGameStatsIfBetter(BlockGameStats const& stats)
{
    Lock lock(mMutex);
    mBestBlockGameStats.updateWithStatsIfBetter(stats);
}

// Clears progress and possessions but keeps the name, class, tutorial index and hints. The level
// table is filled with zeros rather than emptied, because its size is the number of masteries and
// is set in the constructor; with an empty table no level could be unlocked again.
void CharacterDescriptor::resetCharacterLevels()
{
    Lock lock(mMutex);
    mNumCrystals = 0;
    mNextUnlockableLevel = 1;
    mXPTowardsNextUnlockable = 0.0f;
    mBlueprints.clear();
    mMagicbooks.clear();
    mResources.resetResources();
    mBestBlockGameStats = BlockGameStats();
    for (auto& [type, list] : mReferenceLists)
        list.clear();
    std::fill(mUnlockableGroupLevels.begin(), mUnlockableGroupLevels.end(), 0u);
}
