#pragma once
// STAND-IN: replaced by the class powers.
// Stand-in until the class powers are built: keeps its settings.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/Character/CharacterDescriptor.h"

// Sends a dissolving orb to each block the filter picks.
class BehaviorAlchemistPopped : public BlockBehavior
{
public:
    BehaviorAlchemistPopped(onPointer<BlockBehaviorFilter> filter, float popMultiplierBase, float popMultiplierPerLevel,
                            float popDelay)
        : BlockBehavior(filter), mPopMultiplierBase(popMultiplierBase), mPopMultiplierPerLevel(popMultiplierPerLevel),
          mPopDelay(popDelay)
    {}
    void onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>&, onPointer<BlockGameData>,
                   onPointer<BlockGameView>, int, int, onPointer<CharacterDescriptor>, int) const override
    {}
    float getPopMultiplierBase() const { return mPopMultiplierBase; }
    float getPopMultiplierPerLevel() const { return mPopMultiplierPerLevel; }
    float getPopDelay() const { return mPopDelay; }

private:
    float mPopMultiplierBase;
    float mPopMultiplierPerLevel;
    float mPopDelay;
};
