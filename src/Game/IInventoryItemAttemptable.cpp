/*
 * Ties a player's attempt history to a blueprint or magicbook through the item's unique id alone.
 * The item itself is looked up in the registry on each request, so entries can be loaded from a
 * save before the registry exists.
 */
#include "Game/IInventoryItemAttemptable.h"

#include "Game/Blueprint.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(IInventoryItemAttemptable, onSmartObject);
ON_IMPLEMENT_RTTI(BlueprintWithHistory, IInventoryItemAttemptable);
ON_IMPLEMENT_RTTI(MagicbookWithHistory, IInventoryItemAttemptable);

IInventoryItemAttemptable::IInventoryItemAttemptable(ISerializer* serializer) { serialize(serializer); }

// Each value is passed with its key; the loading constructor calls this once the members have
// their defaults. Changing a key cuts the link to values saved under it.
void IInventoryItemAttemptable::serialize(ISerializer* serializer)
{
    serializer->io("unique_id", mUniqueId);
    serializer->io("num_times_attempted", mNumTimesAttempted);
    serializer->io("has_been_completed", mHasBeenCompleted);
}

// A null blueprint gives id -1, the same id an item has before it is registered.
BlueprintWithHistory::BlueprintWithHistory(onPointer<Blueprint const> const& blueprint)
    : IInventoryItemAttemptable(blueprint ? blueprint->getUniqueId() : -1)
{}

// Compares ids only; attempts and completion play no part.
bool BlueprintWithHistory::operator==(Blueprint const& blueprint) const
{
    return getUniqueId() == blueprint.getUniqueId();
}

onPointer<Blueprint const> BlueprintWithHistory::getBlueprint() const
{
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    return registry ? registry->findItem<Blueprint>(getUniqueId()) : onPointer<Blueprint const>();
}

MagicbookWithHistory::MagicbookWithHistory(onPointer<Magicbook const> const& magicbook)
    : IInventoryItemAttemptable(magicbook ? magicbook->getUniqueId() : -1)
{}

bool MagicbookWithHistory::operator==(Magicbook const& magicbook) const
{
    return getUniqueId() == magicbook.getUniqueId();
}

onPointer<Magicbook const> MagicbookWithHistory::getMagicbook() const
{
    // A missing registry and an unknown id both lead to an empty result, so callers must check it.
    InventoryItemRepository* registry = InventoryItemRepository::Instance();
    return registry ? registry->findItem<Magicbook>(getUniqueId()) : onPointer<Magicbook const>();
}
