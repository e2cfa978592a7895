#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"

// Marks the block types matched with the strategist.
class BehaviorSetBlockChainAdjustment : public BlockBehavior
{
public:
    explicit BehaviorSetBlockChainAdjustment(onPointer<BlockBehaviorFilter> filter) : BlockBehavior(filter) {}
};
