/*
 * Owns the single registry of items, filed by concrete class and then by id. registerItem draws
 * ids from one counter shared by all classes, which is why findItemById can search without a type.
 * Initialize must run before items can be registered and, if repeated, drops the earlier registry.
 */
#include "Game/InventoryItemRepository.h"

InventoryItemRepository* InventoryItemRepository::s_UniqueInstance = nullptr;

void InventoryItemRepository::Initialize()
{
    InventoryItemRepository* fresh = new InventoryItemRepository();
    if (s_UniqueInstance != fresh)
        delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void InventoryItemRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

void InventoryItemRepository::registerItem(onPointer<IInventoryItem> item)
{
    if (!item)
        return;
    int const id = mNextUniqueId++;
    item->setUniqueId(id);
    mItemsByClass[item->GetRTTI()][id] = onPointer<IInventoryItem const>(item.get());
}

// The type must be the item's exact class: the keys come from GetRTTI(), so asking with a base
// class finds nothing.
onPointer<IInventoryItem const> InventoryItemRepository::findItem(onRTTI const* type, int id) const
{
    auto found = mItemsByClass.find(type);
    if (found == mItemsByClass.end())
        return onPointer<IInventoryItem const>();
    return findItemInInventory(found->second, id);
}

onPointer<IInventoryItem const> InventoryItemRepository::findItemById(int id) const
{
    for (auto const& [type, items] : mItemsByClass)
        if (onPointer<IInventoryItem const> item = findItemInInventory(items, id))
            return item;
    return onPointer<IInventoryItem const>();
}

onPointer<IInventoryItem const> InventoryItemRepository::findItemInInventory(ItemsById const& items, int id) const
{
    auto found = items.find(id);
    return found == items.end() ? onPointer<IInventoryItem const>() : found->second;
}
