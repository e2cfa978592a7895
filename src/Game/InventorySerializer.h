#pragma once
// Reader of the item definitions file ("inventory.xml"): reads every group first, then creates
// and registers the groups, their unlockables and items in document order. Ids therefore follow
// the file's order, award before unlockable, which saves rely on.

#include "Game/InventoryDescriptors.h"

#include <vector>

class ISerializer;

class InventorySerializer
{
public:
    explicit InventorySerializer(ISerializer* serializer);

    std::vector<UnlockablesDescriptor> const& getGroups() const { return mGroups; }

    // Reads the bundle's "inventory.xml" once into the catalogues (the start-up step).
    static void readBundledDefinitions();

    // Most groups and levels a file may hold.
    static constexpr unsigned int kMaxEntries = 1024;

private:
    // The "class_type" entries of the open list.
    void readGroups(ISerializer* serializer);

    std::vector<UnlockablesDescriptor> mGroups;
};
