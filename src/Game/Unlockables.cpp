// Masteries and their catalogue.

#include "Game/UnlockablesRepository.h"

#include "Host/Foundation/Log.h"

UnlockablesGroup::UnlockablesGroup(unsigned int uniqueId, onRetainedPtr<NSString> name, onRetainedPtr<NSString> icon,
                                   onRetainedPtr<NSString> description)
    : mName(std::move(name)), mGroupIcon(std::move(icon)), mDescription(std::move(description)), mUniqueId(uniqueId)
{}

onPointer<UnlockableInventoryItem const> UnlockablesGroup::getUnlockableItem(unsigned int index) const
{
    // Levels are positions in the list: with three unlockables, 0 to 2 are valid and 3 is logged
    // and answered with an empty handle, so callers must test the result.
    if (index >= mUnlockables.size()) {
        ns::log("Mastery %u has no level %u", mUniqueId, index);
        return onPointer<UnlockableInventoryItem const>();
    }
    return mUnlockables[index];
}

void UnlockablesGroup::registerUnlockable(onPointer<UnlockableInventoryItem> unlockable)
{
    if (!unlockable)
        return;
    // The size before the push is the index the unlockable is about to take, so its id and its
    // level agree: the first gets 0, the second 1. Pushing first would shift every id by one.
    unlockable->setUniqueId(static_cast<unsigned int>(mUnlockables.size()));
    mUnlockables.push_back(onPointer<UnlockableInventoryItem const>(unlockable.get()));
}

UnlockablesRepository* UnlockablesRepository::s_UniqueInstance = nullptr;

void UnlockablesRepository::Initialize()
{
    UnlockablesRepository* fresh = new UnlockablesRepository();
    // Replacing the catalogue destroys the old one, so a pointer taken earlier from Instance()
    // must not be kept across this call.
    if (s_UniqueInstance != fresh)
        delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void UnlockablesRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

onPointer<UnlockablesGroup> UnlockablesRepository::createUnlockableGroup(onRetainedPtr<NSString> name,
                                                                         onRetainedPtr<NSString> icon,
                                                                         onRetainedPtr<NSString> description,
                                                                         unsigned int blockTypeId)
{
    // The id is the list's size before the push, which is what lets getGroupWithId use an id
    // directly as an index.
    onPointer<UnlockablesGroup> group(new UnlockablesGroup(static_cast<unsigned int>(mGroups.size()), std::move(name),
                                                           std::move(icon), std::move(description)));
    // The catalogue keeps a const view, while the caller gets the changeable handle it needs to
    // register unlockables.
    mGroups.push_back(onPointer<UnlockablesGroup const>(group.get()));
    // emplace leaves an existing entry alone, so the first group bound to a block type keeps it; a
    // later one is still listed under its id. The map holds plain pointers, kept valid by the
    // handles in mGroups.
    if (blockTypeId != 0)
        mGroupsByBlockType.emplace(blockTypeId, group.get());
    return group;
}

onPointer<UnlockablesGroup const> UnlockablesRepository::getGroupWithId(unsigned int id) const
{
    if (id >= mGroups.size()) {
        ns::log("There is no mastery %u", id);
        return onPointer<UnlockablesGroup const>();
    }
    return mGroups[id];
}

onPointer<UnlockablesGroup const> UnlockablesRepository::getGroupForBlockId(unsigned int blockTypeId) const
{
    // Having no mastery is an ordinary answer for a block type, so a miss is not logged; type 0 is
    // never bound and always misses.
    auto found = mGroupsByBlockType.find(blockTypeId);
    return found == mGroupsByBlockType.end() ? onPointer<UnlockablesGroup const>()
                                             : onPointer<UnlockablesGroup const>(found->second);
}

float UnlockablesRepository::getExperienceQuotaForLevel(unsigned int level) const
{
    // Converting before multiplying keeps the square out of unsigned arithmetic, where it would
    // wrap from level 65536 on. Level 0 asks 50, level 10 asks 50 + 10 * 5 = 100, level 20 asks
    // 250.
    float const l = static_cast<float>(level);
    return 50.0f + l * (l * 0.5f);
}
