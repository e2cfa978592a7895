#pragma once
// STAND-IN: replaced by the item catalogue.
// One level of a mastery: the item it makes available. Stand-in until the item catalogue is built.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/IInventoryItem.h"

class UnlockableInventoryItem : public onSmartObject
{
public:
    explicit UnlockableInventoryItem(onPointer<IInventoryItem> item) : mItem(item) {}
    onPointer<IInventoryItem> getInventoryItem() { return mItem; }

private:
    onPointer<IInventoryItem> mItem;
};
