#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/Character/CharacterDescriptor.h"

// Pops the cells the filter picks, delayed by their distance, with a beam effect on each side.
class BehaviorDreameaterPopped : public BlockBehavior
{
public:
    BehaviorDreameaterPopped(onPointer<BlockBehaviorFilter> filter, float popDelayPerCell, float effectDuration)
        : BlockBehavior(filter), mPopDelayPerCell(popDelayPerCell), mEffectDuration(effectDuration)
    {}
    void onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>&, onPointer<BlockGameData>,
                   onPointer<BlockGameView>, int, int, onPointer<CharacterDescriptor>, int) const override
    {}
    float getPopDelayPerCell() const { return mPopDelayPerCell; }
    float getEffectDuration() const { return mEffectDuration; }

private:
    float mPopDelayPerCell;
    float mEffectDuration;
};
