#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: no settings.

#include "Game/Block/BehaviorFilters/BlockBehaviorFilter.h"

class BlockFilterByType : public BlockBehaviorFilter
{
};
