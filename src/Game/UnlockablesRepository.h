#pragma once
// The catalogue of masteries, filled once from the item definitions at launch, and the rule for
// the experience a level-up asks. Group ids run 0, 1, 2 ... in file order; saves rely on it.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Game/UnlockablesGroup.h"

#include <map>
#include <vector>

class UnlockablesRepository
{
public:
    static void Initialize();
    static UnlockablesRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    UnlockablesRepository(UnlockablesRepository const&) = delete;
    UnlockablesRepository& operator=(UnlockablesRepository const&) = delete;

    // A new group with the next id; bound to the block type unless its id is 0 or already bound.
    onPointer<UnlockablesGroup> createUnlockableGroup(onRetainedPtr<NSString> name, onRetainedPtr<NSString> icon,
                                                      onRetainedPtr<NSString> description, unsigned int blockTypeId);

    std::vector<onPointer<UnlockablesGroup const>> const& getUnlockableGroups() const { return mGroups; }
    unsigned int getNumUnlockablesGroups() const { return static_cast<unsigned int>(mGroups.size()); }
    // Empty (and logged) for an id past the list.
    onPointer<UnlockablesGroup const> getGroupWithId(unsigned int id) const;
    // The group bound to the block type, or empty.
    onPointer<UnlockablesGroup const> getGroupForBlockId(unsigned int blockTypeId) const;

    // 50 + 0.5 L², in float.
    float getExperienceQuotaForLevel(unsigned int level) const;

private:
    UnlockablesRepository() = default;

    std::map<unsigned int, UnlockablesGroup const*> mGroupsByBlockType;
    std::vector<onPointer<UnlockablesGroup const>> mGroups;

    static UnlockablesRepository* s_UniqueInstance;
};
