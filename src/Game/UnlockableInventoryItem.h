/*
 * Pairs an item, handed in at construction and given out only as const, with an id that reads 0
 * until registering it in a mastery sets its position there.
 */
#pragma once
// One level of a mastery: the item that level makes available.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/IInventoryItem.h"

class UnlockableInventoryItem : public onSmartObject
{
public:
    explicit UnlockableInventoryItem(onPointer<IInventoryItem const> item) : mItem(std::move(item)) {}

    void setUniqueId(unsigned int id) { mUniqueId = id; }
    unsigned int getUniqueId() const { return mUniqueId; }
    onPointer<IInventoryItem const> getInventoryItem() const { return mItem; }

private:
    unsigned int mUniqueId = 0;
    onPointer<IInventoryItem const> mItem;
};
