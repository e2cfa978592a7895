#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"

// Pops the cells the filter picks, delayed by their distance, with a beam effect on each side.
class BehaviorDreameaterPopped : public BlockBehavior
{
public:
    BehaviorDreameaterPopped(onPointer<BlockBehaviorFilter> filter, float popDelayPerCell, float effectDuration)
        : BlockBehavior(filter), mPopDelayPerCell(popDelayPerCell), mEffectDuration(effectDuration)
    {}
    float getPopDelayPerCell() const { return mPopDelayPerCell; }
    float getEffectDuration() const { return mEffectDuration; }

private:
    float mPopDelayPerCell;
    float mEffectDuration;
};
