#pragma once
// STAND-IN: replaced by the class powers.
// Picks the blocks a pop behaviour acts on. Stand-in until the class powers are built.

#include "Common/onSmartObject.h"

class BlockBehaviorFilter : public onSmartObject
{
};
