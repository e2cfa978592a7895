#pragma once
// What every community record does with the handles of the objects it refers to: a reference
// is a scope holding the id keys only, and a request names a referenced object by its server
// number.

#include "Common/onOCDelegate.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Resource/onResourcePtr.h"

namespace CommunityReferences {

// The scope named `scope` holding the handle's id keys (empty for an invalid id).
template <typename T> void serializeReference(ISerializer* serializer, char const* scope, onResourcePtr<T>& handle)
{
    ISerializer::Scope open(serializer, scope, false);
    handle.serializeAsReference(serializer);
}

// True when the handle's id (its object's, found in memory when not held, else its own) is
// not the invalid id.
template <typename T> bool hasReference(onResourcePtr<T> const& handle)
{
    handle.getOrLoadFromInMemoryCache();
    return handle.getCurrentId().isValid();
}

// The server number of the handle's id (its object's, else its own). False for a local,
// URL or invalid id: such a number would name some other object on the server.
template <typename T> bool remoteNumberOf(onResourcePtr<T> const& handle, int& number)
{
    handle.getOrLoadFromInMemoryCache();
    IResourceId const& id = handle.getCurrentId();
    if (!id.hasValidRemoteId())
        return false;
    number = static_cast<int>(id.getRemoteId());
    return true;
}

// The failure of a request that could not name its object: the failure delegate with nil.
void failForMissingServerId(char const* request, onOCDelegate const& failure);

} // namespace CommunityReferences
