/*
 * Reduces an inventory item to its unique id for saving and asks the item repository for the item
 * again on request.
 */
#include "Game/Character/DescriptorReference.h"

#include "Game/InventoryItemRepository.h"
#include "Kernel/IO/ISerializer.h"

// A null item is stored as id -1.
DescriptorReference::DescriptorReference(onPointer<IInventoryItem const> const& item)
    : mUniqueId(item ? item->getUniqueId() : -1)
{}

DescriptorReference::DescriptorReference(ISerializer* serializer) { serialize(serializer); }

void DescriptorReference::serialize(ISerializer* serializer) { serializer->io("unique_id", mUniqueId); }

onPointer<IInventoryItem const> DescriptorReference::getDescriptor() const
{
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    return registry ? registry->findItemById(mUniqueId) : onPointer<IInventoryItem const>();
}
