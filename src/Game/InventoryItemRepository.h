#pragma once
// The item registry: every item of the game, numbered from 1 in registration order (the three
// scrolls, then the definitions file in document order) and found again by exact class and id.
// Filled on the main thread at launch, read-only afterwards.

#include "Common/onPointer.h"
#include "Game/IInventoryItem.h"

#include <map>

class InventoryItemRepository
{
public:
    using ItemsById = std::map<int, onPointer<IInventoryItem const>>;

    static void Initialize();
    static InventoryItemRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    InventoryItemRepository(InventoryItemRepository const&) = delete;
    InventoryItemRepository& operator=(InventoryItemRepository const&) = delete;

    // Gives the item the next unique id and files it under its exact class.
    void registerItem(onPointer<IInventoryItem> item);

    // The item of exactly that class with that id, or empty.
    onPointer<IInventoryItem const> findItem(onRTTI const* type, int id) const;
    // The item with that id whatever its class, or empty.
    onPointer<IInventoryItem const> findItemById(int id) const;
    onPointer<IInventoryItem const> findItemInInventory(ItemsById const& items, int id) const;

    template <typename C> onPointer<C const> findItem(int id) const
    {
        return onPointer<C const>(findItem(&C::s_RTTI, id));
    }

    // Number of items registered so far.
    int getNumItems() const { return mNextUniqueId - 1; }

private:
    InventoryItemRepository() = default;

    std::map<onRTTI const*, ItemsById> mItemsByClass;
    int mNextUniqueId = 1;

    static InventoryItemRepository* s_UniqueInstance;
};
