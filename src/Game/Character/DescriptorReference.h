#pragma once
// An owned skill, scroll or equipment as the character stores it: the item's unique id.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/IInventoryItem.h"

class ISerializer;

class DescriptorReference : public onSmartObject
{
public:
    explicit DescriptorReference(onPointer<IInventoryItem const> const& item);
    explicit DescriptorReference(ISerializer* serializer);

    void serialize(ISerializer* serializer);
    bool operator==(IInventoryItem const* item) const { return item && item->getUniqueId() == mUniqueId; }
    int getUniqueId() const { return mUniqueId; }
    // The item of the stored id; empty when the registry has none (a save naming a retired item).
    onPointer<IInventoryItem const> getDescriptor() const;

private:
    int mUniqueId = -1;
};
