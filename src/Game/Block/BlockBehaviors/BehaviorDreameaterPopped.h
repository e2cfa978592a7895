#pragma once
// The dreameater's pop: drops every match of the step and pops the dreameater's whole line
// instead, one cell after another outward at a fixed delay per cell, with a beam along each line
// taken (DreameaterEffect, drawn with the board). Other dreameaters on the line pop without
// running their own power.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/Block/BlockInstanceDescriptor.h"

#include <vector>

class BehaviorDreameaterPopped : public BlockBehavior
{
public:
    BehaviorDreameaterPopped(onPointer<BlockBehaviorFilter> filter, float popDelayPerCell, float effectDuration)
        : BlockBehavior(filter), mPopDelayPerCell(popDelayPerCell), mEffectDuration(effectDuration)
    {}
    float getPopDelayPerCell() const { return mPopDelayPerCell; }
    float getEffectDuration() const { return mEffectDuration; }

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

private:
    float mPopDelayPerCell;
    float mEffectDuration;
};
