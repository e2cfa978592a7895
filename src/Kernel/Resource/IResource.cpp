/*
 * Reads and writes a resource by one sequence, so both orders agree.
 */
#include "Kernel/Resource/IResource.h"

#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(IResource, onSmartObject);

void IResource::serialize(ISerializer* serializer)
{
    serializeId(serializer);
    nviSerialize(serializer);
}
