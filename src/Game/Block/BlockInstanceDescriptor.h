#pragma once
// One block that is to pop in this step: its cell, its type when described, and the multiplier
// and delay of its pop (a negative delay means the chain's own delay). Used by value in lists.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockData.h"

class BlockInstanceDescriptor : public onSmartObject
{
public:
    BlockInstanceDescriptor(unsigned int column, unsigned int row, onPointer<BlockData const> type, float popMultiplier,
                            float popDelay)
        : mColumn(column), mRow(row), mPopMultiplier(popMultiplier), mPopDelay(popDelay), mBlockType(type)
    {}

    unsigned int mColumn;
    unsigned int mRow;
    float mPopMultiplier;
    float mPopDelay;
    onPointer<BlockData const> mBlockType;
};
