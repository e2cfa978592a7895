/*
 * Reads or writes a block type id and level through one routine, which the reading constructor
 * reuses.
 */
#include "Game/Block/UnlockableBlockDescriptor.h"

#include "Kernel/IO/ISerializer.h"

UnlockableBlockDescriptor::UnlockableBlockDescriptor(ISerializer* serializer) { serialize(serializer); }

void UnlockableBlockDescriptor::serialize(ISerializer* serializer)
{
    serializer->io("blockTypeID", blockTypeID);
    serializer->io("blockLevel", blockLevel);
}
