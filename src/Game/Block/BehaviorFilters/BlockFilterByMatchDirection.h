#pragma once
// STAND-IN: replaced by the class powers.
// The cells in the line of the match. Stand-in until the class powers are built: keeps its flag.

#include "Game/Block/BehaviorFilters/BlockBehaviorFilter.h"

class BlockFilterByMatchDirection : public BlockBehaviorFilter
{
public:
    // True also takes cells that are empty or hold a block not in play.
    explicit BlockFilterByMatchDirection(bool includeEmptyCells) : mIncludeEmptyCells(includeEmptyCells) {}
    bool includesEmptyCells() const { return mIncludeEmptyCells; }

private:
    bool mIncludeEmptyCells;
};
