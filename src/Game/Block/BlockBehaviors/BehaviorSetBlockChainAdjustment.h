#pragma once
// The strategist's power: starts the strategist's effect at the popped cell, which marks the
// blocks of the types matched with it with chain-length buffs as its ring reaches them.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"

class BehaviorSetBlockChainAdjustment : public BlockBehavior
{
public:
    explicit BehaviorSetBlockChainAdjustment(onPointer<BlockBehaviorFilter> filter) : BlockBehavior(filter) {}

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

    // How long the effect's ring takes to cross the board, in seconds.
    static constexpr float kEffectDuration = 1.75f;
};
