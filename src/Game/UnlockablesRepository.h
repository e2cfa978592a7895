#pragma once
// STAND-IN: replaced by the item catalogue.
// The catalogue of masteries. Stand-in until the item catalogue is built: groups are added
// directly by tests.

#include "Common/onPointer.h"
#include "Game/UnlockablesGroup.h"

#include <memory>
#include <vector>

class UnlockablesRepository
{
public:
    static void Initialize() { holder() = std::unique_ptr<UnlockablesRepository>(new UnlockablesRepository()); }
    static UnlockablesRepository* Instance() { return holder().get(); }
    static void Shutdown() { holder().reset(); }

    // The group bound to the block type; null for every type without a mastery.
    onPointer<UnlockablesGroup> getGroupForBlockId(unsigned int blockTypeId) const
    {
        for (auto const& group : mGroups)
            if (group->getBlockTypeId() == blockTypeId)
                return group;
        return onPointer<UnlockablesGroup>();
    }
    void addGroup(onPointer<UnlockablesGroup> group) { mGroups.push_back(group); }

private:
    UnlockablesRepository() = default;
    static std::unique_ptr<UnlockablesRepository>& holder()
    {
        static std::unique_ptr<UnlockablesRepository> s_UniqueInstance;
        return s_UniqueInstance;
    }

    std::vector<onPointer<UnlockablesGroup>> mGroups;
};
