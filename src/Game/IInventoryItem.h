#pragma once
// STAND-IN: replaced by the item catalogue.
// Base of the inventory items. Stand-in until the item catalogue is built: only the item an item
// leads to (the equipment a blueprint forges, the skill a magicbook teaches).

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

class IInventoryItem : public onSmartObject
{
public:
    IInventoryItem() = default;
    explicit IInventoryItem(onPointer<IInventoryItem> referenced) : mReferencedItem(referenced) {}

    virtual onPointer<IInventoryItem> getReferencedItem() { return mReferencedItem; }

private:
    onPointer<IInventoryItem> mReferencedItem;
};
